#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
}  // namespace engine

namespace game {

/// Which music a scene wants: the menu track, or one of the level tracks.
enum class MusicType { MainMenu = 0, Game = 1 };
std::span<const std::string_view> TumbleEnumNames(MusicType);

/// Plays the menu music or a random level track on the AudioSource of its object (routed to the
/// mixer's "Music" group, looping) and cross-fades between them.
///
/// Lifetime: the first manager to awake becomes Instance() and is kept across scene loads; a later
/// one (a reloaded first scene) destroys its own object in Awake, so the music goes on untouched.
/// The first manager silences its source and, in the scene "MainMenu", starts the menu music.
///
/// The cross-fade (SetMusic) runs in real time: it keeps its pace in slow motion and while the time
/// scale is 0. Each step waits 0.01 s of real time and at least one frame; from full volume the
/// fade-out takes 35 steps and the fade-in 150.
///
/// The scene transition asks for the music of the scene it loads before that scene activates.
/// Scenes that become active another way (the first scene, a load without the transition) get
/// theirs when they activate: the manager asks for it itself when the scene's kind of music
/// ("MainMenu" or any other scene: a level) differs from the one last asked for. A level loaded
/// again thus keeps its track unless the transition picks a new one.
class MusicManager : public engine::Behaviour {
  TUMBLE_COMPONENT(MusicManager)

 public:
  static constexpr const char* kMainMenuScene = "MainMenu";
  static constexpr int kFadeOutSteps = 35;
  static constexpr int kFadeInSteps = 150;
  static constexpr float kStepSeconds = 0.01f;

  engine::Asset<engine::AudioClip> mainMenuClip;
  /// The level tracks; a level plays one drawn at random. With none, a level is silent (the
  /// current music fades out, with a warning).
  std::vector<engine::Asset<engine::AudioClip>> gameSceneClip;
  /// The volume the music plays at, 0 to 1 (values outside are held to that range, NaN to 0).
  float volumeSource = 1.0f;

  void Reflect(engine::Fields& f) override;

  static MusicManager* Instance();

  /// Stops a fade under way where it stands and cross-fades to the menu track or to a random level
  /// track (possibly the one playing, which then starts again from its beginning). Does nothing
  /// without an AudioSource.
  void SetMusic(MusicType musicType);
  /// The kind of music last asked for; none before the first SetMusic.
  std::optional<MusicType> requestedMusic() const { return _requestedMusic; }
  /// The source the music plays on (null when the object has none).
  engine::AudioSource* audioSource() const { return _audioSource.get(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Routine SwitchMusic(engine::Asset<engine::AudioClip> audioClip);
  void OnActiveSceneChanged(const std::string& sceneName);
  float TargetVolume() const;

  engine::Ref<engine::AudioSource> _audioSource;
  std::optional<MusicType> _requestedMusic;
  bool _listening = false;
};

}  // namespace game
