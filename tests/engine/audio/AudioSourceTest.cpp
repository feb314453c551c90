/*
 * Drives AudioSource components in a running scene and measures what the AudioSystem recorded,
 * from the component's fields and calls down to the samples in the mix. Step advances the engine
 * by frames of 735 samples, so offsets into a recording are multiples of kBlock. Sources take
 * their clips from memory through Level, or by name from a scratch asset folder when templates and
 * JSON are under test. Recorded ends the recording and so follows the last step to be measured.
 * The final tests leave the fixture to check mixer JSON errors and a source in an engine without
 * an AudioSystem.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "MixMeasures.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSetup.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "engine/core/Template.h"
#include "support/EngineFixture.h"

namespace engine {
namespace {

using testing::Mean;
using testing::Sounding;

constexpr int kRate = 44100;
constexpr std::size_t kBlock = 735;  // one 1/60 s frame

std::shared_ptr<const AudioClip> Level(double seconds, float level = 0.5f) {
  const auto frames = static_cast<std::size_t>(std::lround(seconds * kRate));
  return AudioClip::FromSamples("level", kRate, 1,
                                std::vector<std::int16_t>(frames, static_cast<std::int16_t>(level * 32767)));
}

/// A live scene with a headless, recording AudioSystem and a scratch asset root holding
/// sounds/blip.wav (0.1 s at a steady level).
class AudioSourceTest : public testing_support::EngineTest {
 protected:
  // Files are written before the roots are set, and components and asset types are registered
  // before any test loads a template. The folder carries the test's name, which keeps tests from
  // sharing a recording.
  AudioSourceTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = std::filesystem::temp_directory_path() / (std::string("tumble_audio_source_") + info->name());
    std::filesystem::create_directories(root / "sounds");
    WriteBlip(root / "sounds/blip.wav");
    engine.assets().SetRoots({root});
    RegisterAudioComponents(engine.components());
    RegisterAudioAssets(engine.assets());
    system =
        &engine.AddSubsystem(AudioSystem::Create({.headless = true, .recordPath = root / "mix.wav", .deviceName = {}}));
  }
  ~AudioSourceTest() override {
    std::error_code ec;
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the process.
    std::filesystem::remove_all(root, ec);
  }

  // A void function of its own because gtest's ASSERT macros cannot be used in a constructor. On
  // failure they leave this function, not the constructor that called it.
  static void WriteBlip(const std::filesystem::path& path) {
    WavWriter w;
    ASSERT_TRUE(w.Open(path, kRate, 1).ok());
    // 4410 samples, which is 6 blocks.
    const std::vector<float> samples(kRate / 10, 0.5f);
    w.Write(samples);
  }

  AudioSource* Source(const char* name = "Speaker") { return scene().CreateObject(name)->AddComponent<AudioSource>(); }

  std::vector<float> Recorded() {
    system->StopRecording();
    auto clip = AudioClip::Load(root / "mix.wav");
    EXPECT_TRUE(clip.ok());
    std::vector<float> left;
    if (!clip.ok()) return left;
    for (std::size_t i = 0; i < (*clip)->frames(); ++i) left.push_back((*clip)->Sample(i, 0));
    return left;
  }

  std::filesystem::path root;
  // Points at the subsystem added to the engine; the fixture does not delete it.
  AudioSystem* system = nullptr;
};

TEST_F(AudioSourceTest, PlayRestartsTheClipWhileOneShotsOverlapIt) {
  AudioSource* source = Source();
  // Level returns a pointer to a const clip, while the source's clip holds a non-const one, hence
  // the cast.
  source->clip = {"level", std::const_pointer_cast<AudioClip>(Level(0.5))};
  source->Play();
  Step(10);
  source->PlayOneShot(Level(0.05));
  source->Play();  // from the start again: 0.5 s more from here
  EXPECT_TRUE(source->isPlaying());
  Step(40);
  EXPECT_FALSE(source->isPlaying());
  const auto mix = Recorded();
  const float one = Mean(mix, 100, 700);
  // Twice the level is the restarted clip plus the one-shot. Three times would mean the first Play
  // was still sounding beside them.
  EXPECT_NEAR(Mean(mix, 10 * kBlock + 100, 10 * kBlock + 700) / one, 2.0f, 0.004f);
  // 10 blocks of the first play, cut off by the second, then one full clip: 7350 + 22050 = 29400
  // samples, ending at block 40.
  EXPECT_EQ(Sounding(mix, 0, 50 * kBlock), 10 * kBlock + 22050);
}

TEST_F(AudioSourceTest, AVolumeOrPitchSetOnThePlayingSourceIsHeardFromTheNextFrame) {
  AudioSource* source = Source();
  source->clip = {"level", std::const_pointer_cast<AudioClip>(Level(2.0))};
  source->Play();
  Step(10);
  // volume and pitch are plain fields, so an assignment reaches the voice when a later frame
  // passes it on.
  source->volume = 0.5f;  // as a music fade does, frame by frame
  Step(10);
  source->pitch = 2.0f;
  Step(5);
  const float position = source->time();
  const auto mix = Recorded();
  const float full = Mean(mix, 100, 700);
  // The window starts one block after the change, leaving out the block in which the voice glides
  // to its new gain.
  EXPECT_NEAR(Mean(mix, 11 * kBlock, 20 * kBlock) / full, 0.5f, 0.002f);
  // 20 frames at pitch 1, then 5 at pitch 2.
  EXPECT_NEAR(position, (20 + 2 * 5) / 60.0f, 0.002f);
}

TEST_F(AudioSourceTest, OutputGroupsFollowTheirMixerVolumes) {
  AudioSource* music = Source("Music");
  music->outputGroup = "Music";
  // No outputGroup is set here, yet the source is expected to follow the Sound volume: that is the
  // group a source starts with.
  AudioSource* sound = Source("Sound");
  system->mixer().SetFloat("Music", -80.0f);
  system->mixer().SetFloat("Sound", -6.0206f);
  music->PlayOneShot(Level(0.1));
  Step(10);
  sound->PlayOneShot(Level(0.1));
  Step(10);
  // The silent one-shot lasted 6 blocks and is over by now, so raising the volume brings nothing
  // back. The new one plays at full gain and is the reference for the ratio below.
  system->mixer().SetFloat("Music", 0.0f);
  music->PlayOneShot(Level(0.1));
  Step(10);
  const auto mix = Recorded();
  EXPECT_EQ(Sounding(mix, 0, 10 * kBlock), 0u);
  EXPECT_NEAR(Mean(mix, 10 * kBlock + 100, 10 * kBlock + 700) / Mean(mix, 20 * kBlock + 100, 20 * kBlock + 700), 0.5f,
              0.002f);
}

TEST_F(AudioSourceTest, AnUnknownOutputGroupPlaysToMasterWithOneWarning) {
  LogCapture log;
  AudioSource* source = Source();
  source->outputGroup = "Voices";
  source->PlayOneShot(Level(0.1));
  // The second sound meets the same unknown name, and the single warning expected below shows it
  // is not repeated for each play.
  source->PlayOneShot(Level(0.1));
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(log.Texts(LogLevel::Warning),
            std::vector<std::string>{"Audio source on Speaker names no mixer group Voices; it plays to Master"});
}

TEST_F(AudioSourceTest, DisablingOrDestroyingASourceStopsWhatItPlays) {
  AudioSource* a = Source("A");
  a->clip = {"level", std::const_pointer_cast<AudioClip>(Level(1.0))};
  // A loop would never end by itself, and the one-shot on B lasts 60 blocks, so no voices left
  // after 10 frames means both were stopped.
  a->loop = true;
  a->Play();
  AudioSource* b = Source("B");
  b->PlayOneShot(Level(1.0));
  Step(5);
  a->SetEnabled(false);
  Destroy(&b->gameObject());
  Step(5);
  EXPECT_EQ(system->audio()->activeVoices(), 0);
  const auto mix = Recorded();
  // Block 5, the first one mixed after the two calls, is left out; silence is required from block
  // 6 on.
  EXPECT_EQ(Sounding(mix, 6 * kBlock, 10 * kBlock), 0u);
}

TEST_F(AudioSourceTest, ADisabledSourcePlaysNothingWithOneWarning) {
  LogCapture log;
  AudioSource* source = Source();
  source->clip = {"level", std::const_pointer_cast<AudioClip>(Level(0.1))};
  source->SetEnabled(false);
  source->Play();
  // Play and PlayOneShot are both refused, with one warning between them.
  source->PlayOneShot(Level(0.1));
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(system->audio()->activeVoices(), 0);
  EXPECT_EQ(log.Texts(LogLevel::Warning),
            std::vector<std::string>{"Audio source on Speaker is disabled and plays nothing"});
  source->SetEnabled(true);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysEachTimeTheSourceIsEnabled) {
  // Created inactive so that clip and playOnAwake can be set before the source awakes; on an
  // active object it would awake with neither.
  GameObject* object = scene().CreateObjectInactive("Speaker");
  auto* source = object->AddComponent<AudioSource>();
  source->clip = {"level", std::const_pointer_cast<AudioClip>(Level(1.0))};
  source->playOnAwake = true;
  EXPECT_FALSE(source->isPlaying());
  object->SetActive(true);
  // No frame is stepped in this test: starting and stopping take effect within SetActive itself.
  EXPECT_TRUE(source->isPlaying());
  object->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  object->SetActive(true);
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, TheListenerPauseHoldsEverySourceAcrossFrames) {
  AudioSource* source = Source();
  source->PlayOneShot(Level(0.25));  // 11025 frames
  Step(5);
  AudioListener::SetPause(true);
  AudioListener::SetPause(true);  // not counted: one release resumes
  EXPECT_TRUE(AudioListener::pause());
  Step(20);
  EXPECT_TRUE(source->isPlaying());
  AudioListener::SetPause(false);
  EXPECT_FALSE(AudioListener::pause());
  // 5 of the clip's 15 blocks were heard before the pause, so the remaining 10 fit into these 20
  // frames.
  Step(20);
  EXPECT_FALSE(source->isPlaying());
  const auto mix = Recorded();
  EXPECT_EQ(Sounding(mix, 5 * kBlock, 25 * kBlock), 0u);
  // The whole length of the clip, once: the pause neither dropped nor repeated a sample.
  EXPECT_EQ(Sounding(mix, 0, 45 * kBlock), 11025u);
}

TEST_F(AudioSourceTest, ATemplateNamesItsClipAndSettingsInJson) {
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // it is loaded.
  std::ofstream(root / "speaker.json") << R"({
    "name": "Speaker",
    "components": [ { "type": "AudioSource", "clip": "sounds/blip", "volume": 0.5, "pitch": 1.5,
                      "loop": true, "playOnAwake": true, "outputGroup": "Music" } ] })";
  auto speaker = engine.assets().Load<Template>("speaker");
  ASSERT_TRUE(speaker.ok()) << speaker.error();
  GameObject* copy = Instantiate(**speaker);
  auto* source = copy->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(source->clip);
  // The name is the path below the asset root without its extension; it resolved to the blip.wav
  // written by the fixture.
  EXPECT_EQ(source->clip.name, "sounds/blip");
  EXPECT_EQ(source->clip->frames(), static_cast<std::size_t>(kRate / 10));
  EXPECT_EQ(source->volume, 0.5f);
  EXPECT_EQ(source->pitch, 1.5f);
  EXPECT_TRUE(source->loop);
  EXPECT_EQ(source->outputGroup, "Music");
  EXPECT_TRUE(source->isPlaying());  // looping, from its awakening
  // At pitch 1.5 the blip lasts 4410 / 1.5 = 2940 frames, 4 blocks, so after 30 frames it can
  // still be playing only because it loops.
  Step(30);
  EXPECT_TRUE(source->isPlaying());
  // Animation clips reach the source by name.
  ASSERT_NE(source->FindFloatProperty("volume"), nullptr);
  EXPECT_EQ(*source->FindFloatProperty("volume"), 0.5f);
  EXPECT_TRUE(engine::InvokeOperation(source->gameObject(), "Stop"));
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(engine::InvokeOperation(source->gameObject(), "Play"));
  EXPECT_TRUE(source->isPlaying());
  // Play and Stop can be called by name, Pause cannot, and the result says so.
  EXPECT_FALSE(engine::InvokeOperation(source->gameObject(), "Pause"));
}

TEST_F(AudioSourceTest, AMissingSoundIsAnErrorThatNamesIt) {
  std::ofstream(root / "broken.json") << R"({
    "name": "Broken", "components": [ { "type": "AudioSource", "clip": "sounds/nothing" } ] })";
  // The missing clip fails the load of the whole template, before any object is made from it.
  auto broken = engine.assets().Load<Template>("broken");
  ASSERT_FALSE(broken.ok());
  EXPECT_NE(broken.error().find("sounds/nothing"), std::string::npos) << broken.error();
}

TEST_F(AudioSourceTest, ALoadedMixerBecomesTheOneEverySoundGoesThrough) {
  // Master is exposed under another name, MasterVolume. SetFloat takes the exposed name, not that
  // of the group.
  std::ofstream(root / "sounds/mixer.json") << R"({
    "groups": [ {"name": "Master"}, {"name": "Sound", "parent": "Master"},
                {"name": "Music", "parent": "Master"} ],
    "exposed": { "MasterVolume": "Master", "Sound": "Sound", "Music": "Music" } })";
  auto mixer = engine.assets().Load<AudioMixer>("sounds/mixer");
  ASSERT_TRUE(mixer.ok()) << mixer.error();
  // Loading alone puts the mixer in place; the test makes no call to install it.
  EXPECT_EQ(&system->mixer(), mixer->get());
  AudioSource* source = Source();
  source->PlayOneShot(Level(0.05));
  Step(5);
  // The source plays to Sound, a child of Master, so halving Master halves it. The first one-shot
  // lasted 3 blocks and does not reach into the second window.
  ASSERT_TRUE((*mixer)->SetFloat("MasterVolume", -6.0206f));
  source->PlayOneShot(Level(0.05));
  Step(5);
  const auto mix = Recorded();
  EXPECT_NEAR(Mean(mix, 5 * kBlock + 100, 5 * kBlock + 700) / Mean(mix, 100, 700), 0.5f, 0.002f);
}

TEST(AudioMixerJsonTest, RefusesLayoutsThatDoNotDescribeATree) {
  // The list order matters: the first group is the root, and a later one may name as parent only a
  // group listed before it, which rules out cycles. The last case holds three mistakes and expects
  // a line for each, so reading goes on after the first.
  const struct {
    const char* json;
    const char* error;
  } cases[] = {
      {R"([])", "mix.json: /: expected an object, got a list"},
      {R"({"groups": []})", "mix.json: /groups: expected a list of at least one group, got a list"},
      {R"({"exposed": {}})", "mix.json: /: missing setting 'groups'"},
      {R"({"groups": [{"name": "M"}], "volume": 1})", "mix.json: /volume: unknown setting 'volume' of a mixer"},
      {R"({"groups": [{"name": "M", "parent": "X"}]})",
       "mix.json: /groups/0/parent: the first group is the root and has no parent"},
      {R"({"groups": [{"name": "M"}, {"name": "S"}]})", "mix.json: /groups/1: missing setting 'parent'"},
      {R"({"groups": [{"name": "M"}, {"name": "S", "parent": "T"}, {"name": "T", "parent": "M"}]})",
       "mix.json: /groups/1/parent: expected the name of a group before this one, got a text 'T'"},
      {R"({"groups": [{"name": "M"}, {"name": "M", "parent": "M"}]})", "mix.json: /groups/1: a second group named M"},
      {R"({"groups": [{"name": "M"}], "exposed": {"V": "S"}})",
       "mix.json: /exposed/V: expected the name of a group, got a text 'S'"},
      {R"({"groups": [{"name": "M"}, {"name": 3, "parent": "M"}, {"name": "S", "parent": "X"}], "exposed": {"V": 1}})",
       "mix.json: /groups/1/name: expected a text, got a number 3\n"
       "mix.json: /groups/2/parent: expected the name of a group before this one, got a text 'X'\n"
       "mix.json: /exposed/V: expected the name of a group, got a number 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto mixer = AudioMixer::FromJson(nlohmann::json::parse(c.json), "mix.json");
    ASSERT_FALSE(mixer.ok());
    EXPECT_EQ(mixer.error(), c.error);
  }
}

TEST(AudioSourceWithoutSystemTest, DoesNothingAndNeverPlays) {
  // A bare engine without an AudioSystem, so the test has to make its own active scene before it
  // can create an object.
  Engine engine;
  engine.scenes().ResetActive("Test");
  auto* source = engine.scenes().active().CreateObject("Speaker")->AddComponent<AudioSource>();
  source->clip = {"level", std::const_pointer_cast<AudioClip>(Level(0.1))};
  source->Play();
  source->PlayOneShot(Level(0.1));
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(AudioListener::pause());
  AudioListener::SetPause(true);
  // The pause request is dropped, not remembered, when there is no system to hold it.
  EXPECT_FALSE(AudioListener::pause());
  // A frame must also run through with the silent source in the scene.
  engine.RunFrame(1.0 / 60.0);
}

}  // namespace
}  // namespace engine
