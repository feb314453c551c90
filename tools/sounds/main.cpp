// Writes the game's sounds into the folder named on the command line: the effects as mono WAV, the
// music as stereo OGG Vorbis loops, and the mixer layout the sounds are routed through.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <stdexcept>
#include <vector>

#include "AudioFiles.h"
#include "Effects.h"
#include "Songs.h"

namespace {

// In the layout of every JSON file of the game (tools/json_format).
constexpr const char* kMixer = R"({
  "groups": [{"name": "Master"}, {"name": "Sound", "parent": "Master"}, {"name": "Music", "parent": "Master"}],
  "exposed": {"Master": "Master", "Sound": "Sound", "Music": "Music"}
}
)";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sound_synth OUTPUT_DIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "sound_synth: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  try {
    bool ok = true;
    for (const sounds::Effect& effect : sounds::AllEffects()) {
      ok = sounds::WriteWav(out / (effect.name + ".wav"), effect.make()) && ok;
    }
    const struct {
      const char* name;
      sounds::Buffer (*make)();
    } tracks[] = {{"music_menu", sounds::MenuTrack},
                  {"music_level1", sounds::LevelTrack1},
                  {"music_level2", sounds::LevelTrack2},
                  {"music_level3", sounds::LevelTrack3}};
    // The tracks are independent and encoding dominates the run: one thread each.
    std::vector<std::future<bool>> encoded;
    for (const auto& track : tracks) {
      encoded.push_back(std::async(std::launch::async, [&out, track] {
        return sounds::WriteOgg(out / (std::string(track.name) + ".ogg"), track.make(), 0.3f);
      }));
    }
    for (auto& e : encoded) ok = e.get() && ok;
    std::ofstream mixer(out / "mixer.json");
    mixer << kMixer;
    ok = mixer.good() && ok;
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    // Only a mistake in the tool's own note data can throw: name it and fail the build.
    std::fprintf(stderr, "sound_synth: %s\n", e.what());
    return 1;
  }
}
