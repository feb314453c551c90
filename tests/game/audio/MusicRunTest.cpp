// The real program with the real managers, scenes and tracks: the menu music fades in, the Play
// button's switch fades it out and a level track in, all heard in the recorded mix.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/ScratchFolder.h"
#include "game/data/PreferenceKeys.h"

#ifdef TUMBLE_EXE

namespace game {
namespace {

// Runs the built program headless on a script, then judges it from outside by its recorded mix,
// its state files and its log. The scratch folder lasts for the whole test, so a second Run finds
// the preferences the first one left.
class MusicRunTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (_folder / name).string(); }

  // Fails with the program's log when it is killed by a signal or exits with anything but 0. Each
  // call overwrites script.txt and replaces `_mix`, so loudness needed from an earlier run has to
  // be taken before the next. It returns void because ASSERT_ requires that.
  void Run(const std::string& script) {
    std::ofstream(Path("script.txt")) << script;
    const std::string cmd = std::string(TUMBLE_EXE) + " --headless --script " + Path("script.txt") +
                            " --record-audio " + Path("mix.wav") + " --data-dir " + Path("data") + " --config-dir " +
                            Path("config") + " --log " + Path("log.txt") + " 2> /dev/null";
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << engine::testing::ScratchFolder::Read(Path("log.txt"));
    auto clip = engine::AudioClip::Load(Path("mix.wav"));
    ASSERT_TRUE(clip.ok()) << clip.error();
    _mix = *clip;
  }
  nlohmann::json State(const std::string& name) const {
    std::ifstream in(Path(name));
    // With exceptions turned off, a missing or malformed file yields a discarded value instead of
    // a throw.
    return nlohmann::json::parse(in, nullptr, false);
  }
  /// Root mean square of both channels between two times of the run.
  double Loudness(double from, double to) const {
    // Only the end is cut to the length of the mix: `from` has to lie before both `to` and the end
    // of the recording, or there are no samples to average.
    const auto first = static_cast<std::size_t>(from * _mix->sampleRate());
    const auto last = std::min(_mix->frames(), static_cast<std::size_t>(to * _mix->sampleRate()));
    double sum = 0;
    for (std::size_t i = first; i < last; ++i) {
      for (int c = 0; c < _mix->channels(); ++c) sum += std::pow(_mix->Sample(i, c), 2);
    }
    return std::sqrt(sum / static_cast<double>((last - first) * static_cast<std::size_t>(_mix->channels())));
  }

  engine::testing::ScratchFolder _folder;
  std::shared_ptr<const engine::AudioClip> _mix;
};

TEST_F(MusicRunTest, ThePlayButtonCrossFadesFromTheMenuMusicToALevelTrack) {
  // At 3.3 s some 18 of the 35 fade-out steps are done, so the volume is near the middle. Both
  // fades together take 185 frames, about 3.1 s, so by 7.5 s the level track is at full volume.
  Run("at 3 press Menu/Play\nat 3.3 state " + Path("fading.json") + "\nat 7.5 state " + Path("level.json") +
      "\nat 8 quit\n");
  const nlohmann::json fading = State("fading.json");
  EXPECT_EQ(fading["scene"], "MainMenu") << "the level still loads behind the loading screen";
  EXPECT_EQ(fading["music"]["track"], "sounds/music_menu") << "still fading out";
  EXPECT_GT(fading["music"]["volume"].get<double>(), 0.2);
  EXPECT_LT(fading["music"]["volume"].get<double>(), 0.8);
  const nlohmann::json level = State("level.json");
  // rfind from position 0 is a test for a prefix; which level track is drawn is left open.
  EXPECT_EQ(level["music"]["track"].get<std::string>().rfind("sounds/music_level", 0), 0u) << level["music"];
  EXPECT_EQ(level["music"]["volume"], 1.0);

  const double menu = Loudness(2.0, 3.0);
  EXPECT_GT(menu, 0.02) << "the menu music is heard";
  EXPECT_LT(Loudness(0.0, 0.25), 0.5 * menu) << "and faded in";
  // 35 steps of one frame from the switch: the old track ends about 0.6 s after the press.
  EXPECT_LT(Loudness(3.55, 3.65), 0.15 * menu) << "silence between the tracks";
  EXPECT_GT(Loudness(6.5, 8.0), 0.3 * menu) << "the level track is heard";
  const std::string log = engine::testing::ScratchFolder::Read(Path("log.txt"));
  EXPECT_EQ(log.find("Audio source"), std::string::npos) << log;
  EXPECT_EQ(log.find("Audio mixer"), std::string::npos) << log;
}

TEST_F(MusicRunTest, TheStoredMusicVolumeIsHeardAtTheNextStart) {
  Run("at 4 quit\n");
  // The fade-in is over after 150 frames, 2.5 s, so the last second is at a steady volume. It is
  // kept in a variable because the second Run replaces the mix.
  const double fresh = Loudness(3.0, 4.0);  // a fresh install: 0.8
  ASSERT_GT(fresh, 0.02);
  {
    // The scope closes this store before the program runs again on the same file.
    engine::PreferenceStore store(std::filesystem::path(Path("config")) / engine::PreferenceStore::kFileName);
    EXPECT_FLOAT_EQ(store.GetFloat(preference_keys::kMusic), 0.8f) << "written back at start";
    store.SetFloat(preference_keys::kMusic, 0.25f);  // as the music slider leaves it
  }
  Run("at 4 quit\n");
  // Loudness follows the linear volume, so 0.25 against 0.8 gives a ratio of 0.3125.
  EXPECT_NEAR(Loudness(3.0, 4.0) / fresh, 0.25 / 0.8, 0.01) << "the same deterministic run, quieter";
  engine::PreferenceStore store(std::filesystem::path(Path("config")) / engine::PreferenceStore::kFileName);
  EXPECT_FLOAT_EQ(store.GetFloat(preference_keys::kMusic), 0.25f);
}

TEST_F(MusicRunTest, ThePlayButtonSoundsWhenPressed) {
  {
    // Music at silence, so only the interface is heard.
    engine::PreferenceStore store(std::filesystem::path(Path("config")) / engine::PreferenceStore::kFileName);
    store.SetFloat(preference_keys::kMusic, 0.0f);
  }
  Run("at 1 press Menu/Play\nat 2 quit\n");
  // Exactly zero, not just quiet: no sample of the silenced menu music may reach the mix. The span
  // stops short of the press at 1 s.
  EXPECT_EQ(Loudness(0.0, 0.95), 0.0);
  EXPECT_GT(Loudness(1.0, 1.1), 0.01) << "the hover and click sounds of the press";
}

}  // namespace
}  // namespace game

#endif  // TUMBLE_EXE: the program is built
