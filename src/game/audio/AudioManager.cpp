/*
 * Applies the master, sound and music volumes to the mixer, stores them, and plays interface
 * sounds. Awake claims the single instance; Start then sends the stored volumes through the same
 * setters that later changes use. The master volume is also kept in a field, so OffMasterGame can
 * silence the mixer and OnMasterGame can bring the level back.
 */
#include "game/audio/AudioManager.h"

#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "engine/core/SingleInstance.h"
#include "engine/platform/PreferenceStore.h"
#include "game/data/PreferenceKeys.h"

namespace game {
namespace {

engine::SingleInstance<AudioManager, engine::kFirstWinsAndSurvivesLoads> g_instance;

/// A stored volume that is not a number counts as absent: the start-up must not carry it on.
float StoredVolume(const char* key, float fallback = AudioManager::kDefaultVolume) {
  const float stored = engine::PreferenceStore::Shared().GetFloat(key, fallback);
  return std::isnan(stored) ? fallback : stored;
}

}  // namespace

void AudioManager::Reflect(engine::Fields& f) { f("audioMixer", audioMixer)("clipClickSound", clipClickSound); }

void AudioManager::ReflectOperations(engine::Operations& ops) {
  ops("SoundClickButton", &AudioManager::SoundClickButton)("OffMasterGame", &AudioManager::OffMasterGame)(
      "OnMasterGame", &AudioManager::OnMasterGame);
}

AudioManager* AudioManager::Instance() { return g_instance.get(); }

void AudioManager::Awake() {
  if (!g_instance.Claim(*this)) return;
  _audioSource = GetComponent<engine::AudioSource>();
}

void AudioManager::Start() {
  if (Instance() != this) return;
  // The setters write back what they apply, so a stored NaN is replaced by its default: 1 for the
  // master volume, 0.8 for the others.
  MasterSetValue(StoredVolume(preference_keys::kMaster, kDefaultMasterVolume));
  SoundSetValue(StoredVolume(preference_keys::kSound));
  MusicSetValue(StoredVolume(preference_keys::kMusic));
}

void AudioManager::OnDestroy() { g_instance.Release(*this); }

bool AudioManager::SetVolume(const char* parameter, const char* key, float value) {
  if (!audioMixer) return false;
  if (std::isnan(value)) {
    engine::Log::Warning(std::string("AudioManager ignores a volume that is not a number for ") + parameter);
    return false;
  }
  // LinearToDecibels answers −∞ for 0 and below, which the mixer holds as silence.
  audioMixer->SetFloat(parameter, engine::AudioMixer::LinearToDecibels(value));
  // The linear value is stored, not the decibels: 0.5 is heard at about −6 dB and read back as 0.5
  // at the next start.
  engine::PreferenceStore::Shared().SetFloat(key, value);
  return true;
}

void AudioManager::MasterSetValue(float value) {
  if (!SetVolume("Master", preference_keys::kMaster, value)) return;
  // Reached only for an accepted value, so a refused one leaves the level that OnMasterGame
  // returns to.
  _masterVolume = value;
  // A mute (an advertisement playing) outlasts a change of the volume under it.
  if (_masterMuted) audioMixer->SetFloat("Master", engine::AudioMixer::kSilentDb);
}

void AudioManager::SoundSetValue(float value) { SetVolume("Sound", preference_keys::kSound, value); }

void AudioManager::MusicSetValue(float value) { SetVolume("Music", preference_keys::kMusic, value); }

void AudioManager::SoundPlay(const engine::Asset<engine::AudioClip>& clip) {
  if (_audioSource) _audioSource->PlayOneShot(clip);
}

void AudioManager::SoundClickButton() {
  if (clipClickSound) SoundPlay(clipClickSound);
}

void AudioManager::OffMasterGame() {
  if (!audioMixer) return;
  // A flag and not a count: one OnMasterGame undoes several mutes. The store is left alone, so a
  // mute does not carry over to the next start.
  _masterMuted = true;
  audioMixer->SetFloat("Master", engine::AudioMixer::kSilentDb);
}

void AudioManager::OnMasterGame() {
  if (!audioMixer) return;
  _masterMuted = false;
  audioMixer->SetFloat("Master", engine::AudioMixer::LinearToDecibels(_masterVolume));
}

}  // namespace game
