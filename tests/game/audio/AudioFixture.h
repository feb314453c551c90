#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/Folders.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/ScratchFolder.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioSetup.h"
#include "game/audio/LoopbackMix.h"
#include "support/EngineFixture.h"

namespace game::testing {

/// A live scene with the real sound layer on OpenAL's loopback device, recording its mix, in fresh
/// data and configuration folders (so the preference store starts empty), with the audio layer's
/// components registered.
class AudioTest : public testing_support::EngineTest, protected LoopbackMix {
 protected:
  AudioTest() {
    engine::Folders::Set(_folder / "data", _folder / "config");
    OpenSound(engine, _folder / "mix.wav");
    RegisterAudioGameComponents(engine.components());
  }
  ~AudioTest() override {
    engine::PreferenceStore::CloseShared();
    engine::Folders::Set({}, {});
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

  engine::testing::ScratchFolder _folder;
};

}  // namespace game::testing
