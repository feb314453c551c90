#pragma once

#include <gtest/gtest.h>

#include "engine/platform/Folders.h"
#include "engine/platform/ScratchFolder.h"
#include "game/data/DataSaver.h"

namespace game::testing {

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

  engine::testing::ScratchFolder _folder;
};

}  // namespace game::testing
