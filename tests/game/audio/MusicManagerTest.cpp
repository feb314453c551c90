/*
 * Checks the music's cross-fade: 35 steps down, a change of track, then 150 steps up, at most one
 * step a frame and the first taken with the request itself. The tests read the source's volume,
 * clip and play position after each stretch of frames, and one reads the recorded mix. Which track
 * starts by itself depends on the active scene, so the fixture names the scene before it creates a
 * manager. The later tests load real scenes to check that one manager lives on across them.
 */
#include "game/audio/MusicManager.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/audio/WavWriter.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/audio/AudioFixture.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::LogLine;

class MusicManagerTest : public testing::AudioTest {
 protected:
  // The name decides whether a manager starts the menu track on activation, so it must be set
  // before CreateMusicManager.
  MusicManagerTest() { engine.scenes().ResetActive("MainMenu"); }

  // Builds the object inactive, so that clips and volume are in place when activation starts the
  // music. No frame is run: in the main menu the source already stands at the first fade-in step
  // on return. The 30 s tracks outlast the fades measured here.
  MusicManager* CreateMusicManager(float volumeSource = 1.0f, int levelTracks = 2, const std::string& name = "Music") {
    engine::GameObject* object = scene().CreateObjectInactive(name);
    auto* source = object->AddComponent<engine::AudioSource>();
    source->outputGroup = "Music";
    source->loop = true;
    auto* music = object->AddComponent<MusicManager>();
    music->mainMenuClip = Steady("menu", 30.0, 0.5f);
    for (int i = 0; i < levelTracks; ++i)
      music->gameSceneClip.push_back(Steady("level" + std::to_string(i + 1), 30.0, 0.5f));
    music->volumeSource = volumeSource;
    object->SetActive(true);
    return music;
  }
  static engine::AudioSource& Source(MusicManager& music) { return *music.audioSource(); }
  /// Removes the manager (kept with the objects that survive scene loads) so a new one can start.
  void RemoveMusicManager() {
    // Finds a manager by the default name "Music" only; with none there, as on a loop's first
    // pass, nothing is destroyed. The Step lets the removal take effect before the singleton is
    // checked.
    if (engine::GameObject* old = engine.scenes().persistent().Find("Music")) engine::Destroy(old);
    Step();
    ASSERT_EQ(MusicManager::Instance(), nullptr);
  }

  /// Frames until the music stops changing (or `limit`), each at `dt` of real time.
  struct Fade {
    int framesDown = 0;    // frames in which the volume fell
    int framesUp = 0;      // frames in which it rose
    int switchFrame = -1;  // the frame in which the new track started (and its fade-in)
  };
  // Steps frame by frame and compares the source's volume with the previous frame's. The step
  // taken inside SetMusic or on activation comes before the first reading and is not counted,
  // which is why a full fade-out shows 34 falling frames and not 35.
  Fade Follow(MusicManager& music, double dt = 1.0 / 60.0, int limit = 2000) {
    Fade fade;
    engine::AudioSource& source = Source(music);
    float volume = source.volume;
    int still = 0;
    // Twenty unchanged frames mean the fade is over. Slow steps do not end it early: at 250 frames
    // a second a step comes every third frame, leaving just two unchanged frames in between.
    for (int frame = 1; frame <= limit && still < 20; ++frame) {
      Step(1, dt);
      if (source.volume < volume) ++fade.framesDown;
      // The post-increment counts every rise but records only the first one's frame. If the volume
      // is already rising when Follow begins, this is frame 1 and marks no change of track.
      if (source.volume > volume && fade.framesUp++ == 0) fade.switchFrame = frame;
      still = source.volume == volume ? still + 1 : 0;
      volume = source.volume;
    }
    return fade;
  }
};

TEST_F(MusicManagerTest, TheMenuMusicStartsAtOnceInTheMainMenuAndFadesInOver150Steps) {
  MusicManager* music = CreateMusicManager();
  EXPECT_EQ(Source(*music).clip.name, "menu");
  EXPECT_TRUE(Source(*music).isPlaying());
  EXPECT_FLOAT_EQ(Source(*music).volume, 1.0f / 150) << "the first step is taken at once";
  const Fade fade = Follow(*music);
  // 150 steps less the one taken on activation.
  EXPECT_EQ(fade.framesUp, 149);
  EXPECT_EQ(Source(*music).volume, 1.0f) << "lands exactly";
}

TEST_F(MusicManagerTest, OutsideTheMainMenuTheMusicWaitsForARequest) {
  engine.scenes().ResetActive("Test");
  MusicManager* music = CreateMusicManager();
  Step(5);
  // The source exists but is held silent and stopped, and requestedMusic() stays empty until
  // something asks for a track.
  EXPECT_FALSE(Source(*music).isPlaying());
  EXPECT_EQ(Source(*music).volume, 0.0f);
  EXPECT_FALSE(music->requestedMusic());
}

TEST_F(MusicManagerTest, TheCrossFadeRunsInRealTimeWhateverTheTimeScale) {
  // Steps follow real time but never come more than one a frame: 1/60 s and 1/30 s frames both
  // give one step each, while 1/250 s frames need three for a step. The time scale, even 0,
  // changes nothing.
  const struct {
    float timeScale;
    double frameSeconds;
    int framesPerStep;
  } cases[] = {
      {1.0f, 1.0 / 60, 1}, {0.2f, 1.0 / 60, 1}, {0.0f, 1.0 / 60, 1}, {1.0f, 1.0 / 30, 1}, {0.2f, 1.0 / 250, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "time scale " << c.timeScale << ", frame " << c.frameSeconds);
    // Back to normal speed first, so that the old manager's removal and the new one's fade-in run
    // alike in each case.
    engine.time().SetTimeScale(1.0f);
    RemoveMusicManager();
    MusicManager* music = CreateMusicManager(0.8f);
    Follow(*music);
    ASSERT_EQ(Source(*music).volume, 0.8f);
    engine.time().SetTimeScale(c.timeScale);
    const double gameTime = engine.time().time();
    music->SetMusic(MusicType::Game);
    // The step is a share of the manager's own volume, 0.8 / 35, so the fade takes 35 steps at any
    // volume it can step.
    EXPECT_FLOAT_EQ(Source(*music).volume, 0.8f - 0.8f / 35) << "the first step is taken at once";
    const Fade fade = Follow(*music, c.frameSeconds);
    EXPECT_EQ(fade.framesDown, 34);
    // The volume reaches zero on the 35th step, the 34th after the request; the new track starts
    // one step later. At three frames a step that is frame 105.
    EXPECT_EQ(fade.switchFrame, 35 * c.framesPerStep);
    EXPECT_EQ(fade.framesUp, 150);
    EXPECT_EQ(Source(*music).volume, 0.8f);
    EXPECT_NE(Source(*music).clip.name.find("level"), std::string::npos);
    if (c.timeScale == 0.0f) {
      EXPECT_EQ(engine.time().time(), gameTime) << "game time stood still throughout";
    }
  }
}

TEST_F(MusicManagerTest, TheFadeIsHeardInTheMix) {
  MusicManager* music = CreateMusicManager();
  Step(160);  // mix frames 0 to 159: the menu track fades in to full volume
  music->SetMusic(MusicType::Game);
  Step(35 + 150 + 5);  // mix frame 159 + n is the n-th frame after the request
  const auto mix = Recorded();
  // Frame 159 is the last before the request. Dividing by it cancels the clip's level of 0.5, so
  // the checks compare plain volumes.
  const float full = FrameLevel(mix, 159);
  ASSERT_GT(full, 0.1f);
  auto level = [&](int n) { return FrameLevel(mix, static_cast<std::size_t>(159 + n)) / full; };
  // The first step is taken with the request, the second in the next frame, then one a frame.
  for (int n : {1, 10, 20, 33}) {
    SCOPED_TRACE(n);
    // By frame n, n + 1 steps are done: at n = 10 the level is 1 - 11/35, about 0.686.
    EXPECT_NEAR(level(n), 1.0f - (n + 1) / 35.0f, 0.005f);
  }
  EXPECT_NEAR(level(34), 0.0f, 1e-3f) << "silent before the new track";
  for (int j : {1, 75, 149}) {
    SCOPED_TRACE(j);
    // The fade-in has no head start: j frames after the silent one, j steps are done, so j = 75
    // gives half volume.
    EXPECT_NEAR(level(34 + j), j / 150.0f, 0.005f);
  }
  EXPECT_NEAR(level(34 + 150), 1.0f, 0.005f);
  EXPECT_NEAR(level(34 + 155), 1.0f, 0.005f);
}

TEST_F(MusicManagerTest, ASecondRequestStopsTheFadeWhereItStandsAndFadesOutFromThere) {
  MusicManager* music = CreateMusicManager();
  Follow(*music);
  music->SetMusic(MusicType::Game);
  Step(9);  // ten steps down
  EXPECT_NEAR(Source(*music).volume, 1.0f - 10.0f / 35, 1e-5f);
  music->SetMusic(MusicType::MainMenu);
  const Fade fade = Follow(*music);
  // Ten steps are done and the new request takes the eleventh at once. The remaining 24 fall in
  // frames 1 to 24, and frame 25 is the first to rise.
  EXPECT_EQ(fade.switchFrame, 25) << "25 more steps of 1/35";
  EXPECT_EQ(Source(*music).clip.name, "menu");
  // Follow ends about 170 frames, or 2.8 s, after the switch. A track that had merely gone on
  // playing would stand beyond 6 s.
  EXPECT_LT(Source(*music).time(), 3.0f) << "started again from its beginning";
}

TEST_F(MusicManagerTest, TheSameLevelTrackDrawnAgainRestartsFromItsBeginning) {
  // With a single level track the draw can only repeat it, so the clip's name cannot show a
  // restart; the play position has to.
  MusicManager* music = CreateMusicManager(1.0f, 1);
  music->SetMusic(MusicType::Game);
  Follow(*music);
  Step(120);
  const float before = Source(*music).time();
  EXPECT_GT(before, 4.0f);
  music->SetMusic(MusicType::Game);
  Step(35);
  EXPECT_EQ(Source(*music).clip.name, "level1");
  EXPECT_LT(Source(*music).time(), 0.1f);
}

TEST_F(MusicManagerTest, LevelTracksAreDrawnFromTheWholeList) {
  MusicManager* music = CreateMusicManager(1.0f, 3);
  std::set<std::string> drawn;
  for (int i = 0; i < 30; ++i) {
    music->SetMusic(MusicType::Game);
    // Long enough for any fade-out: even from full volume the new track starts in frame 35. If
    // draws are even, 30 of them miss one of three tracks about once in 60,000 runs.
    Step(36);
    drawn.insert(Source(*music).clip.name);
  }
  EXPECT_EQ(drawn, (std::set<std::string>{"level1", "level2", "level3"}));
}

TEST_F(MusicManagerTest, WithoutLevelTracksALevelFadesToSilenceAndTheNextTrackStartsAtOnce) {
  MusicManager* music = CreateMusicManager(1.0f, 0);
  Follow(*music);
  LogCapture log;
  music->SetMusic(MusicType::Game);
  EXPECT_EQ(
      log.Lines(),
      (std::vector<LogLine>{{LogLevel::Warning, "MusicManager on Music has no level tracks: the music fades out"}}));
  const Fade fade = Follow(*music);
  EXPECT_EQ(fade.framesDown, 34);
  EXPECT_EQ(fade.framesUp, 0);
  EXPECT_FALSE(Source(*music).isPlaying());
  // The source has stopped, so there is no fade-out and the menu track plays within the call
  // itself.
  music->SetMusic(MusicType::MainMenu);
  EXPECT_TRUE(Source(*music).isPlaying()) << "nothing left to fade out";
}

TEST_F(MusicManagerTest, VolumesThatCannotBeSteppedLandAtOnce) {
  // A step of 0 / 35 would never bring the source down from 0.5, and NaN or a negative volume
  // gives no usable step either. All three have to end at exactly 0 with the track still changed.
  for (float volume : {0.0f, NAN, -1.0f}) {
    SCOPED_TRACE(volume);
    RemoveMusicManager();
    MusicManager* music = CreateMusicManager(volume);
    Source(*music).volume = 0.5f;  // as a designer's source might start
    music->SetMusic(MusicType::Game);
    Step(2);
    EXPECT_EQ(Source(*music).volume, 0.0f);
    EXPECT_TRUE(Source(*music).isPlaying()) << "the level track plays, silently";
  }
  RemoveMusicManager();
  MusicManager* loud = CreateMusicManager(1.5f);
  Follow(*loud);
  EXPECT_EQ(Source(*loud).volume, 1.0f) << "held to full volume";
}

// Activation, a request and a few frames must all pass without a source to play on.
TEST_F(MusicManagerTest, WithoutAnAudioSourceNothingHappens) {
  engine::GameObject* object = scene().CreateObjectInactive("Music");
  auto* music = object->AddComponent<MusicManager>();
  music->mainMenuClip = Steady("menu", 1.0, 0.5f);
  object->SetActive(true);
  music->SetMusic(MusicType::Game);
  Step(3);
  EXPECT_EQ(music->audioSource(), nullptr);
}

/// Real scene loads from a scratch asset root: both scenes carry the music manager, as the game's
/// managers template does.
class MusicSceneTest : public MusicManagerTest {
 protected:
  // Writes 20 s mono tracks and two scenes that differ only in name, then points the assets at
  // them. Clips are named by their path below the root without extension, as in "sounds/menu".
  // Failures use EXPECT_ because ASSERT_ cannot return from a constructor.
  MusicSceneTest() {
    const auto root = _folder / "assets";
    std::filesystem::create_directories(root / "sounds");
    for (const char* name : {"menu", "level1", "level2"}) {
      engine::WavWriter wav;
      EXPECT_TRUE(wav.Open(root / "sounds" / (std::string(name) + ".wav"), kRate, 1).ok());
      wav.Write(std::vector<float>(kRate * 20, 0.25f));
    }
    const std::string manager = R"({ "name": "Managers", "children": [ { "name": "MusicManager", "components": [
        { "type": "AudioSource", "outputGroup": "Music", "loop": true },
        { "type": "MusicManager", "mainMenuClip": "sounds/menu", "gameSceneClip": ["sounds/level1", "sounds/level2"] } ] } ] })";
    engine::testing::ScratchFolder::Write(root / "scenes/MainMenu.json",
                                          R"({ "name": "MainMenu", "objects": [ )" + manager + " ] }");
    engine::testing::ScratchFolder::Write(root / "scenes/GameScene.json",
                                          R"({ "name": "GameScene", "objects": [ )" + manager + " ] }");
    engine.assets().SetRoots({root});
  }
  void Load(const std::string& name) { ASSERT_TRUE(engine.scenes().LoadSceneNow(name).ok()); }
};

TEST_F(MusicSceneTest, AManagerArrivingWithAReloadedSceneRemovesItselfAndTheMusicGoesOn) {
  Load("MainMenu");
  MusicManager* music = MusicManager::Instance();
  ASSERT_NE(music, nullptr);
  // Past the 150 steps of the fade-in, so the volume checked below must already be full.
  Step(200);
  const float playedFor = Source(*music).time();
  Load("MainMenu");
  Step(2);
  EXPECT_EQ(MusicManager::Instance(), music);
  EXPECT_EQ(engine.scenes().persistent().roots().size(), 1u) << "one Managers object survives";
  EXPECT_EQ(Source(*music).clip.name, "sounds/menu");
  EXPECT_GT(Source(*music).time(), playedFor) << "no restart";
  EXPECT_EQ(Source(*music).volume, 1.0f);
}

TEST_F(MusicSceneTest, SwitchingScenesChangesTheMusicOnceAndKeepsARequestedTrack) {
  Load("MainMenu");
  MusicManager* music = MusicManager::Instance();
  Step(200);
  Load("GameScene");  // no transition asked for music: the manager does
  EXPECT_EQ(music->requestedMusic(), MusicType::Game);
  // One frame more than the 35 that bring in the new track, which makes the clip's name the drawn
  // level.
  Step(36);
  const std::string level = Source(*music).clip.name;
  EXPECT_TRUE(level == "sounds/level1" || level == "sounds/level2") << level;
  Step(160);
  music->SetMusic(MusicType::MainMenu);  // as the transition asks, before the scene activates
  Step(10);
  Load("MainMenu");
  Step(30);
  EXPECT_EQ(Source(*music).clip.name, "sounds/menu");
  const float sinceSwitch = Source(*music).time();
  // The switch falls in frame 35 after the request, and 10 + 30 = 40 frames have run, leaving 5
  // frames of play.
  EXPECT_NEAR(sinceSwitch, 5 / 60.0f, 0.02f) << "one fade only: the activation did not start another";
  Load("MainMenu");
  Step(1);
  // Loading the scene whose music is already playing leaves the play position running on.
  EXPECT_GT(Source(*music).time(), sinceSwitch);
}

}  // namespace
}  // namespace game
