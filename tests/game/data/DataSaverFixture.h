#pragma once

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Folders.h"
#include "engine/platform/ScratchFolder.h"
#include "game/data/DataSaver.h"

namespace game::testing {

/// The undecodable copies of `saveFile` kept beside it so far, in name order.
inline std::vector<std::filesystem::path> KeptSaves(const std::filesystem::path& saveFile) {
  std::vector<std::filesystem::path> found;
  const std::string prefix = saveFile.filename().string() + DataSaver::kQuarantineSuffix + "-";
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(saveFile.parent_path(), ignored)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

/// Points the data and configuration folders at a scratch folder and fixes the cipher pair, so
/// each test starts on a fresh device.
class DataSaverFixture : public ::testing::Test {
 protected:
  static inline const CipherSettings kCipher{"0123456789abcdef0123456789ABCDEF", "fedcba9876543210"};

  void SetUp() override {
    engine::Folders::Set(_folder / "data-root", _folder / "config");
    DataSaver::SetCipher(kCipher);
  }
  void TearDown() override {
    DataSaver::SetCipher(std::nullopt);
    engine::Folders::Set({}, {});
  }

  std::filesystem::path saveFile() const { return DataSaver::FileFor("AndroidJsonSaves"); }
  std::string logged(const std::filesystem::path& path) const { return DataSaver::LoggedPath(path); }
  std::vector<std::filesystem::path> kept() const { return KeptSaves(saveFile()); }

  engine::testing::ScratchFolder _folder;
};

}  // namespace game::testing
