#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
}  // namespace engine

namespace game {

/// The game's sound settings: turns the linear volumes of the settings sliders into levels of the
/// mixer's exposed "Master", "Sound" and "Music" volumes (20·log10(v) dB), keeps them in the
/// preference store under "Master", "Sound" and "Music", mutes and unmutes "Master" (unmuting
/// returns it to the player's master volume), and plays one-shot interface sounds on the
/// AudioSource of its object.
///
/// Lifetime: the first manager to awake becomes Instance() and is kept across scene loads; a
/// manager that arrives later (a reloaded first scene) destroys its own object in Awake and does
/// nothing else. At Start the stored volumes (0.8 when absent; 1 for the master volume) are applied
/// once and written back.
///
/// Volumes: 0 and below are silence (the mixer's −80 dB; a slider at 0 stores 0). A NaN volume is
/// refused with a warning: neither the mixer nor the store changes, so a broken value can never be
/// saved and come back at the next start. Without `audioMixer` the volume operations do nothing and
/// store nothing; without an AudioSource the sounds are not played.
class AudioManager : public engine::Behaviour {
  TUMBLE_COMPONENT(AudioManager)

 public:
  /// Used when the store holds no volume yet (a fresh install).
  static constexpr float kDefaultVolume = 0.8f;
  /// The master volume of a fresh install: the mix as designed.
  static constexpr float kDefaultMasterVolume = 1.0f;

  engine::Asset<engine::AudioMixer> audioMixer;
  engine::Asset<engine::AudioClip> clipClickSound;

  void Reflect(engine::Fields& f) override;
  /// Designer bindings may call "SoundClickButton", "OffMasterGame" and "OnMasterGame".
  void ReflectOperations(engine::Operations& ops) override;

  static AudioManager* Instance();

  /// Mixer "Master" = 20·log10(value) dB (heard once unmuted, if muted); preference "Master" = value.
  void MasterSetValue(float value);
  float masterVolume() const { return _masterVolume; }
  /// Mixer "Sound" = 20·log10(value) dB; preference "Sound" = value.
  void SoundSetValue(float value);
  /// Mixer "Music" = 20·log10(value) dB; preference "Music" = value.
  void MusicSetValue(float value);
  /// Plays `clip` once on the manager's source, over whatever still sounds.
  void SoundPlay(const engine::Asset<engine::AudioClip>& clip);
  /// Plays `clipClickSound` once, if it is set.
  void SoundClickButton();
  /// Mixer "Master" = −80 dB (silence), until OnMasterGame.
  void OffMasterGame();
  /// Mixer "Master" = the master volume again.
  void OnMasterGame();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  /// Writes one exposed volume and its preference; false when the value was refused.
  bool SetVolume(const char* parameter, const char* key, float value);

  engine::Ref<engine::AudioSource> _audioSource;
  float _masterVolume = kDefaultMasterVolume;
  bool _masterMuted = false;
};

}  // namespace game
