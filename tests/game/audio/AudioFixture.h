#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRegistration.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/Folders.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/ScratchFolder.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioSetup.h"
#include "support/EngineFixture.h"

namespace game::testing {

/// A live scene with the real sound layer on OpenAL's loopback device, recording its mix, in fresh
/// data and configuration folders (so the preference store starts empty), with the audio layer's
/// components registered.
class AudioTest : public testing_support::EngineTest {
 protected:
  static constexpr int kRate = 44100;
  static constexpr std::size_t kBlock = 735;  // one 1/60 s frame of the mix

  AudioTest() {
    engine::Folders::Set(_folder / "data", _folder / "config");
    engine::RegisterAudioComponents(engine.components());
    engine::RegisterAudioAssets(engine.assets());
    RegisterAudioGameComponents(engine.components());
    system = &engine.AddSubsystem(
        engine::AudioSystem::Create({.headless = true, .recordPath = _folder / "mix.wav", .deviceName = {}}));
  }
  ~AudioTest() override {
    engine::PreferenceStore::CloseShared();
    engine::Folders::Set({}, {});
  }

  /// A clip of one steady level, so the mix shows the volume it was played at.
  static engine::Asset<engine::AudioClip> Steady(const std::string& name, double seconds, float level) {
    const auto frames = static_cast<std::size_t>(std::lround(seconds * kRate));
    auto clip = engine::AudioClip::FromSamples(name, kRate, 1,
                                               std::vector<std::int16_t>(frames, static_cast<std::int16_t>(level * 32767)));
    return {name, std::const_pointer_cast<engine::AudioClip>(clip)};
  }

  /// The audio manager on the live mixer, with an AudioSource on its object; started when `start`.
  AudioManager* CreateAudioManager(bool start = true, const std::string& name = "AudioManager") {
    engine::GameObject* object = scene().CreateObjectInactive(name);
    object->AddComponent<engine::AudioSource>();
    auto* manager = object->AddComponent<AudioManager>();
    manager->audioMixer = {"sounds/mixer", system->sharedMixer()};
    manager->clipClickSound = Steady("click", 0.2, 0.5f);
    object->SetActive(true);
    if (start) Step();
    return manager;
  }

  float MixerDb(const char* parameter) { return system->mixer().GetFloat(parameter).value_or(NAN); }
  static engine::PreferenceStore& Preferences() { return engine::PreferenceStore::Shared(); }

  /// The left channel of everything mixed so far (ends the recording).
  std::vector<float> Recorded() {
    system->StopRecording();
    auto clip = engine::AudioClip::Load(_folder / "mix.wav");
    EXPECT_TRUE(clip.ok());
    std::vector<float> left;
    if (!clip.ok()) return left;
    for (std::size_t i = 0; i < (*clip)->frames(); ++i) left.push_back((*clip)->Sample(i, 0));
    return left;
  }
  /// The level at the end of mix frame `frame`. A volume set during a frame is heard from that
  /// frame's block on, gliding across the block from the previous volume, so the end of the block
  /// is where it has arrived.
  static float FrameLevel(const std::vector<float>& mix, std::size_t frame) {
    constexpr std::size_t kTail = 16;
    const std::size_t to = (frame + 1) * kBlock, from = to - kTail;
    if (to > mix.size()) return NAN;
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += mix[i];
    return static_cast<float>(sum / static_cast<double>(kTail));
  }

  engine::testing::ScratchFolder _folder;
  engine::AudioSystem* system = nullptr;
};

}  // namespace game::testing
