// What one save of the player's progress costs: DataManager::SaveProgress() of a record with 200
// achievement records and 100 opened objects (JSON, cipher, Base64, temporary file, flush to disk,
// rename, DataLoaded), beside the bare encrypt-and-write of the same bytes (cipher, Base64, one
// plain write without a flush), and the same with the crash-safe write, to show where the time
// goes. The disk's flush makes single runs noisy: run with --benchmark_repetitions=9
// --benchmark_enable_random_interleaving=true and compare the fastest, or count instructions under
// callgrind (SaveProgress beside the cipher, Base64 and WriteAtomic it calls).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Crypto.h"
#include "engine/platform/FileIo.h"
#include "engine/platform/Folders.h"
#include "engine/platform/PreferenceStore.h"
#include "game/data/DataManager.h"
#include "game/data/DataSaver.h"
#include "game/data/JsonSaves.h"

namespace {

const game::CipherSettings kCipher{"0123456789abcdef0123456789ABCDEF", "fedcba9876543210"};

/// A scratch data folder for one benchmark, removed afterwards.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tumble-bench-XXXXXX").string();
    _path = ::mkdtemp(pattern.data());
    engine::Folders::Set(_path / "data-root", _path / "config");
    game::DataSaver::SetCipher(kCipher);
  }
  ~BenchFolder() {
    engine::PreferenceStore::CloseShared();
    game::DataSaver::SetCipher(std::nullopt);
    engine::Folders::Set({}, {});
    std::filesystem::remove_all(_path);
  }
  const std::filesystem::path& path() const { return _path; }

 private:
  std::filesystem::path _path;
};

game::JsonSaves Progress() {
  game::JsonSaves saves;
  saves.score = 1234567;
  for (int i = 0; i < 200; ++i) {
    saves.achievementsSaves.push_back({"Achievement_" + std::to_string(i), i * 3, i % 4 == 0});
  }
  for (int i = 0; i < 100; ++i) saves.openedMenuObjects.push_back("Object_" + std::to_string(i));
  return saves;
}

void BM_SaveProgress(benchmark::State& state) {
  BenchFolder folder;
  engine::Engine engine;
  engine.scenes().ResetActive("Bench");
  engine::GameObject* object = engine.scenes().active().CreateObjectInactive("DataManager");
  auto* data = object->AddComponent<game::DataManager>();
  object->SetActive(true);
  const game::JsonSaves saves = Progress();
  data->SetAchievementsSaves(saves.achievementsSaves);
  data->SetOpenedMenuObjects(saves.openedMenuObjects);
  data->SetCurrentScore(saves.score);
  for (auto _ : state) data->SaveProgress();
  state.counters["bytes"] =
      static_cast<double>(std::filesystem::file_size(game::DataSaver::FileFor(game::DataManager::kSaveName)));
}
void Configure(benchmark::internal::Benchmark* b) {
  b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_SaveProgress)->Apply(Configure);

std::string JsonText() { return nlohmann::ordered_json(Progress()).dump(2); }

void BM_BareEncryptAndWrite(benchmark::State& state) {
  BenchFolder folder;
  const std::string json = JsonText();
  const auto file = folder.path() / "bare.txt";
  for (auto _ : state) {
    const std::string content =
        engine::Crypto::Base64Encode(engine::Crypto::EncryptAes256Cbc(json, kCipher.key, kCipher.iv).value());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
  }
}
BENCHMARK(BM_BareEncryptAndWrite)->Apply(Configure);

void BM_EncryptAndAtomicWrite(benchmark::State& state) {
  BenchFolder folder;
  const std::string json = JsonText();
  const auto file = folder.path() / "atomic.txt";
  for (auto _ : state) {
    const std::string content =
        engine::Crypto::Base64Encode(engine::Crypto::EncryptAes256Cbc(json, kCipher.key, kCipher.iv).value());
    benchmark::DoNotOptimize(engine::FileIo::WriteAtomic(file, content).ok());
  }
}
BENCHMARK(BM_EncryptAndAtomicWrite)->Apply(Configure);

}  // namespace

BENCHMARK_MAIN();
