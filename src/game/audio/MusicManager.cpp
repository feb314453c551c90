#include "game/audio/MusicManager.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SingleInstance.h"

namespace game {
namespace {

constexpr std::array<std::string_view, 2> kMusicTypeNames = {"MainMenu", "Game"};

engine::SingleInstance<MusicManager, engine::kFirstWinsAndSurvivesLoads> g_instance;

/// Moves `current` towards `target` by at most `maxDelta`, landing exactly on the target when
/// closer. "Closer" allows for the rounding of the steps taken so far, so a fade of n steps never
/// takes an (n+1)-th tiny one. A step that cannot move (0, or NaN anywhere) lands at once rather
/// than never arriving.
float MoveTowards(float current, float target, float maxDelta) {
  constexpr float kRoundingAllowance = 1.001f;
  if (!(maxDelta > 0.0f) || !(std::abs(target - current) > maxDelta * kRoundingAllowance)) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace

std::span<const std::string_view> TumbleEnumNames(MusicType) { return kMusicTypeNames; }

void MusicManager::Reflect(engine::Fields& f) {
  f("mainMenuClip", mainMenuClip)("gameSceneClip", gameSceneClip)("volumeSource", volumeSource);
}

MusicManager* MusicManager::Instance() { return g_instance.get(); }

void MusicManager::Awake() {
  if (!g_instance.Claim(*this)) return;
  _audioSource = GetComponent<engine::AudioSource>();
  if (_audioSource) _audioSource->volume = 0.0f;
  if (engine::Engine::Get().scenes().activeSceneName() == kMainMenuScene) SetMusic(MusicType::MainMenu);
}

void MusicManager::OnEnable() {
  if (Instance() != this || _listening) return;
  engine::Engine::Get().scenes().activeSceneChanged.Add(this, &MusicManager::OnActiveSceneChanged);
  _listening = true;
}

void MusicManager::OnDisable() {
  if (!_listening) return;
  engine::Engine::Get().scenes().activeSceneChanged.Remove(this, &MusicManager::OnActiveSceneChanged);
  _listening = false;
}

void MusicManager::OnDestroy() { g_instance.Release(*this); }

void MusicManager::OnActiveSceneChanged(const std::string& sceneName) {
  const MusicType wanted = sceneName == kMainMenuScene ? MusicType::MainMenu : MusicType::Game;
  if (_requestedMusic != wanted) SetMusic(wanted);
}

float MusicManager::TargetVolume() const {
  return std::isnan(volumeSource) ? 0.0f : std::clamp(volumeSource, 0.0f, 1.0f);
}

void MusicManager::SetMusic(MusicType musicType) {
  if (!_audioSource) return;
  StopAllRoutines();
  _requestedMusic = musicType;
  engine::Asset<engine::AudioClip> track;
  switch (musicType) {
    case MusicType::MainMenu:
      track = mainMenuClip;
      break;
    case MusicType::Game:
      if (gameSceneClip.empty()) {
        engine::Log::Warning("MusicManager on " + gameObject().name() + " has no level tracks: the music fades out");
        break;
      }
      track = gameSceneClip[static_cast<std::size_t>(
          engine::Engine::Get().random().Range(0, static_cast<int>(gameSceneClip.size())))];
      break;
  }
  StartRoutine(SwitchMusic(std::move(track)));
}

engine::Routine MusicManager::SwitchMusic(engine::Asset<engine::AudioClip> audioClip) {
  const float target = TargetVolume();
  float step = target / kFadeOutSteps;
  while (_audioSource && _audioSource->volume != 0.0f) {
    _audioSource->volume = MoveTowards(_audioSource->volume, 0.0f, step);
    co_await engine::WaitRealtime(kStepSeconds);
  }
  if (!_audioSource) co_return;
  // No track (an empty list of level tracks, or no menu track): silence, and the next track
  // starts at once.
  if (!audioClip) {
    _audioSource->Stop();
    _audioSource->clip = {};
    co_return;
  }
  _audioSource->clip = std::move(audioClip);
  _audioSource->Play();
  step = target / kFadeInSteps;
  while (_audioSource && _audioSource->volume != target) {
    _audioSource->volume = MoveTowards(_audioSource->volume, target, step);
    co_await engine::WaitRealtime(kStepSeconds);
  }
}

}  // namespace game
