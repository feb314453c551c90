/*
 * Drives the instant replay from the HUD: it holds the game's clock, moves the recorded time on by
 * real time, replays effects and sounds, steers the camera and feeds a clip to its encoder.
 * StartReplay and LeaveReplay bracket a viewing, and _watching gates the work Update does in
 * between: camera, then time and effects, then clip frames. _held marks a clock hold still to be
 * given back, and _clip is set while a video is being written. The clip shares the ReplaySystem
 * with the viewing, so it must be finished before the replay ends.
 */
#include "game/replay/ReplayLogic.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>

#include <glm/geometric.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "engine/core/SingleInstance.h"
#include "engine/core/Template.h"
#include "engine/input/Input.h"
#include "engine/platform/Folders.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameSpeed.h"
#include "game/ads/AdsManager.h"
#include "game/data/PreferenceKeys.h"
#include "game/flow/SceneTransition.h"
#include "game/gameplay/FollowerCamera.h"
#include "game/localization/StringTable.h"
#include "game/replay/ReplayClip.h"
#include "game/replay/ReplaySystem.h"
#include "game/settings/SettingsPanelLogic.h"

namespace game {
namespace {

engine::SingleInstance<ReplayLogic, engine::kLatestWins> g_instance;
constexpr float kSpeeds[] = {1.0f, 0.5f, 0.25f};
constexpr glm::vec4 kChosen{1.0f, 0.79f, 0.24f, 1.0f};
constexpr glm::vec4 kOther{0.16f, 0.22f, 0.36f, 0.85f};
// A moment before the first frame, so effects of that very frame play too.
constexpr double kBeforeFirst = 1e-6;
// Frames drawn into a clip per game frame: the game stays responsive while the encoder works.
constexpr int kClipFramesPerUpdate = 3;
constexpr double kMessageSeconds = 4.0;

}  // namespace

ReplayLogic* ReplayLogic::Instance() { return g_instance.get(); }

void ReplayLogic::Reflect(engine::Fields& f) {
  f("panel", panel)("speedButtons", speedButtons)("timeline", timeline)("audioSource", audioSource)(
      "hiddenWhileWatching", hiddenWhileWatching)("controls", controls)("saving", saving)("savingBar", savingBar)(
      "message", message);
}

void ReplayLogic::ReflectOperations(engine::Operations& ops) {
  ops("ToggleReplay", &ReplayLogic::ToggleReplay);
  ops("LeaveReplay", &ReplayLogic::LeaveReplay);
  ops("SetSpeed", &ReplayLogic::SetSpeed);
  ops("SaveClip", &ReplayLogic::SaveClip);
}

void ReplayLogic::Awake() {
  g_instance.Claim(*this);
  if (panel) panel->SetActive(false);
  if (saving) saving->SetActive(false);
  if (message) message->gameObject().SetActive(false);
}

ReplayLogic::~ReplayLogic() = default;

// Fading out stores each group's state and fading in restores it by index, so LeaveReplay gives
// back the values found at the start rather than assuming full opacity.
void ReplayLogic::FadeHud(bool out) {
  if (out) _faded.clear();
  for (std::size_t i = 0; i < hiddenWhileWatching.size(); ++i) {
    engine::CanvasGroup* group = hiddenWhileWatching[i].get();
    if (out) {
      // An empty reference still gets an entry, or the groups after it would be restored with
      // their neighbour's values.
      _faded.push_back(group ? Faded{group->alpha(), group->blocksRaycasts()} : Faded{1.0f, true});
      if (!group) continue;
      group->SetAlpha(0.0f);
      group->SetBlocksRaycasts(false);
    } else if (group && i < _faded.size()) {
      group->SetAlpha(_faded[i].alpha);
      group->SetBlocksRaycasts(_faded[i].blocksRaycasts);
    }
  }
}

void ReplayLogic::OnDestroy() {
  // A scene switch has already ended the drawing; only the held clock is ours to give back.
  if (_held) ReleaseGameSpeed();
  _held = false;
  _watching = false;
  g_instance.Release(*this);
}

double ReplayLogic::playTime() const {
  const ReplaySystem* system = engine::FindSubsystem<ReplaySystem>();
  return system && _watching ? system->time() - system->oldestTime() : 0.0;
}

void ReplayLogic::ToggleReplay() {
  if (_watching) {
    LeaveReplay();
  } else {
    StartReplay();
  }
}

bool ReplayLogic::StartReplay() {
  if (_watching) return false;
  ReplaySystem* system = engine::FindSubsystem<ReplaySystem>();
  const char* refusal = nullptr;
  // The tests run in order and the first that applies is the one logged. A null system is caught
  // here, so the code below can use it freely.
  if (!system || !system->CanBegin()) {
    refusal = "nothing has been recorded yet";
  } else if (AdsManager::pauseCount() > 0) {
    refusal = "the game is paused";
  } else if (const SettingsPanelLogic* settings = SettingsPanelLogic::Instance(); settings && settings->isOpen()) {
    refusal = "the settings panel is open";
  } else if (SceneTransition::SceneIsSwitching()) {
    refusal = "the scene is switching";
  }
  if (refusal) {
    engine::Log::Info(std::string("No replay: ") + refusal);
    return false;
  }
  // Begin comes before the clock is held and the HUD faded, so a refusal here leaves nothing to
  // undo.
  if (!system->Begin()) return false;
  HoldGameSpeed();
  _held = true;
  _watching = true;
  _speed = 1.0f;
  _orbiting = false;
  // An orbit starts from the live camera's angles and distance; without a camera the fields keep
  // their earlier values.
  if (const FollowerCamera* camera = FollowerCamera::Instance()) {
    _yaw = camera->rotationY();
    _pitch = camera->rotationX();
    _distance = camera->distanceZoom();
    _turnButton = camera->mouseId();
  }
  // Read once per viewing, so a changed mouse setting counts from the next replay.
  _turnFactor = FollowerCamera::TurnFactor(engine::PreferenceStore::Shared().GetFloat(preference_keys::kMouse, 0.5f));
  if (panel) panel->SetActive(true);
  FadeHud(true);
  ShowSpeed();
  // PlayEffects ignores an empty range, so the first moment gets a tiny one of its own, ending
  // exactly at the oldest time.
  PlayEffects(system->oldestTime() - kBeforeFirst, system->oldestTime());
  engine::Log::Info("Replay of the last " + std::to_string(static_cast<int>(std::lround(system->length()))) + " s");
  return true;
}

void ReplayLogic::LeaveReplay() {
  if (!_watching) return;
  // This must precede End(): finishing the clip still moves through the replay to draw the frames
  // not yet queued.
  EndClip();  // a clip begun is written out whole
  _watching = false;
  ClearEffects();
  if (audioSource) audioSource->Stop();
  if (ReplaySystem* system = engine::FindSubsystem<ReplaySystem>()) system->End();
  // The hold is counted, so it must be released once per StartReplay; clearing _held keeps
  // OnDestroy from releasing it again.
  if (_held) ReleaseGameSpeed();
  _held = false;
  if (panel) panel->SetActive(false);
  FadeHud(false);
}

// Exact comparison works because 1, 0.5 and 0.25 have exact float values; 0.3 matches none and
// leaves the speed as it was.
void ReplayLogic::SetSpeed(float speed) {
  for (const float s : kSpeeds) {
    if (s == speed) {
      _speed = speed;
      ShowSpeed();
      return;
    }
  }
  engine::Log::Warning("Replay speed " + std::to_string(speed) + " refused: 1, 0.5 or 0.25");
}

void ReplayLogic::ShowSpeed() {
  // Buttons pair with kSpeeds by position; surplus buttons are left alone and missing ones are
  // skipped.
  for (std::size_t i = 0; i < speedButtons.size() && i < std::size(kSpeeds); ++i) {
    if (engine::Image* image = speedButtons[i].get()) image->color = kSpeeds[i] == _speed ? kChosen : kOther;
  }
}

void ReplayLogic::Update() {
  engine::Engine& e = engine::Engine::Get();
  const engine::Input& input = e.input();
  // Checked before the _watching test so that a message about a saved clip also disappears after
  // the replay was left. Unscaled time is used because the game's clock may be held.
  if (message && message->gameObject().activeSelf() && e.time().unscaledTime() >= _messageUntil) {
    message->gameObject().SetActive(false);
  }
  if (!_watching) {
    if (input.GetKeyDown(engine::Key::R)) StartReplay();
    return;
  }
  if (input.GetKeyDown(engine::Key::R) || input.GetKeyDown(engine::Key::Escape)) {
    LeaveReplay();
    return;
  }
  if (!ReplaySystem::Playing()) {  // ended under us (a scene unloading)
    LeaveReplay();
    return;
  }
  SteerCamera();
  Advance(e.time().unscaledDeltaTime());
  // The clip goes last: its Step moves the replay away and then back to the time Advance has just
  // set.
  StepClip();
}

void ReplayLogic::SaveClip() {
  // One clip at a time: a second request is ignored while _clip is set.
  if (!_watching || _clip) return;
  ReplaySystem* system = engine::FindSubsystem<ReplaySystem>();
  engine::RenderSystem* render = engine::FindSubsystem<engine::RenderSystem>();
  if (!system || !render) return;
  const std::filesystem::path folder = engine::Folders::Videos();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // A folder that already exists is not an error for create_directories, so this branch means it
  // could not be made.
  if (ec) {
    engine::Log::Error("Cannot save the clip: the videos folder " + folder.string() +
                       " cannot be made: " + ec.message());
    Say(Tr("hud.replaySaveFailed"));
    return;
  }
  auto clip = ReplayClip::Open(ClipFileName(folder), *system, *render);
  if (!clip) {
    engine::Log::Error("Cannot save the clip: " + clip.error());
    Say(Tr("hud.replaySaveFailed"));
    return;
  }
  _clip = std::move(clip.value());
  engine::Log::Info("Saving the replay to " + _clip->path().string());
  if (saving) saving->SetActive(true);
  if (savingBar) savingBar->fillAmount = 0.0f;
  Say(Tr("hud.replaySaving"));
  // This must follow Say, which sets a four-second limit. The notice then stays until EndClip
  // replaces it with the outcome and a normal limit.
  _messageUntil = std::numeric_limits<double>::infinity();
}

// The alpha is read before hiding and put back after `draw`, so controls that were partly faded
// return to that same level. Without controls, `draw` simply runs.
template <class Draw>
auto ReplayLogic::WithControlsHidden(Draw&& draw) {
  const float alpha = controls ? controls->alpha() : 1.0f;
  if (controls) controls->SetAlpha(0.0f);
  auto result = draw();
  if (controls) controls->SetAlpha(alpha);
  return result;
}

void ReplayLogic::StepClip() {
  if (!_clip) return;
  // Three frames per update means a 301-frame clip is queued in 101 updates, the last drawing a
  // single frame.
  const bool queued = WithControlsHidden([&] { return _clip->Step(kClipFramesPerUpdate); });
  // The bar follows frames encoded, not frames queued, so it can still be short of full when the
  // last frame has been queued.
  if (savingBar) savingBar->fillAmount = _clip->progress();
  if (queued) EndClip();
}

// Reached from StepClip with every frame queued, or from LeaveReplay with some still to draw;
// Finish handles both and blocks until the encoder is done.
void ReplayLogic::EndClip() {
  if (!_clip) return;
  const engine::Result<void> done = WithControlsHidden([&] { return _clip->Finish(); });
  // Copied because the message below needs the file's name after the clip is gone.
  const std::filesystem::path path = _clip->path();
  _clip.reset();
  if (saving) saving->SetActive(false);
  if (!done) {
    engine::Log::Error("Cannot save the clip: " + done.error());
    Say(Tr("hud.replaySaveFailed"));
    return;
  }
  engine::Log::Info("Saved the replay to " + path.string());
  Say(TrFormat("hud.replaySaved", {{"file", path.filename().string()}}));
}

void ReplayLogic::Say(const std::string& text) {
  if (!message) return;
  message->text = text;
  message->gameObject().SetActive(true);
  _messageUntil = engine::Engine::Get().time().unscaledTime() + kMessageSeconds;
}

engine::Result<void> ReplayLogic::ExportClip(const std::filesystem::path& path) {
  ReplaySystem* system = engine::FindSubsystem<ReplaySystem>();
  engine::RenderSystem* render = engine::FindSubsystem<engine::RenderSystem>();
  if (!system || !render) return engine::Error{"No replay to write to " + path.string() + ": nothing draws"};
  // A replay already being watched is used as it is and left running; only one started here is
  // ended here.
  const bool wasWatching = _watching;
  if (!wasWatching && !StartReplay()) {
    return engine::Error{"No replay to write to " + path.string() + ": nothing was recorded in this level"};
  }
  auto clip = ReplayClip::Open(path, *system, *render);
  // The error is kept in `done` rather than returned at once, so that a replay started here is
  // still left below.
  engine::Result<void> done = clip ? engine::Result<void>{} : engine::Result<void>{engine::Error{clip.error()}};
  if (clip) {
    _clip = std::move(clip.value());
    done = WithControlsHidden([&] { return _clip->Finish(); });
    // Cleared before LeaveReplay, whose EndClip would otherwise finish the same clip a second
    // time.
    _clip.reset();
  }
  if (!wasWatching) LeaveReplay();
  return done;
}

void ReplayLogic::Advance(float realSeconds) {
  ReplaySystem* system = engine::FindSubsystem<ReplaySystem>();
  if (!system) return;
  // A negative step counts as zero. At quarter speed 0.02 s of real time moves the replay by 0.005
  // s.
  const float seconds = std::max(realSeconds, 0.0f) * _speed;
  double from = system->time();
  double to = from + static_cast<double>(seconds);
  if (to > system->newestTime()) {
    // The end: effects up to it, then from the beginning again.
    PlayEffects(from, system->newestTime());
    // The overshoot carries over: with a ring from 10 s to 20 s, reaching 20.02 continues at
    // 10.02. The minimum stops a step longer than the whole replay at the newest time.
    to = std::min(system->oldestTime() + (to - system->newestTime()), system->newestTime());
    // Starting just before the oldest frame repeats the first moment's effects on each loop.
    from = system->oldestTime() - kBeforeFirst;
  }
  PlayEffects(from, to);
  system->SetTime(to);
  AdvanceEffects(seconds);
  if (engine::Image* bar = timeline.get()) {
    const double length = system->length();
    bar->fillAmount = length > 0.0 ? static_cast<float>(playTime() / length) : 0.0f;
  }
}

void ReplayLogic::PlayEffects(double from, double to) {
  const ReplaySystem* system = engine::FindSubsystem<ReplaySystem>();
  if (!system || !(to > from)) return;
  system->ForEachEffect(from, to, [&](const ReplayEffect& fx) {
    if (fx.prefab) {
      engine::GameObject* effect = engine::Instantiate(*fx.prefab, fx.position, fx.rotation);
      effect->transform().SetLocalScale(fx.scale);
      for (engine::ParticleSystem* particles : effect->GetComponentsInChildren<engine::ParticleSystem>()) {
        // The game's clock is held, so the particles are taken off it and moved by AdvanceEffects
        // at the replay's speed.
        particles->followsGameTime = false;
      }
      if (auto* source = effect->GetComponent<engine::AudioSource>(); source && fx.sourcePlays) {
        // Pitch scales with speed, so a sound recorded at 1.2 plays at 0.6 when the replay runs at
        // half.
        source->pitch = fx.pitch * _speed;
        source->Play();
      }
      _effects.push_back(effect);
    }
    if (fx.clip && audioSource) {
      audioSource->pitch = fx.pitch * _speed;
      audioSource->volume = fx.volume;
      audioSource->PlayOneShot(fx.clip);
    }
  });
}

void ReplayLogic::AdvanceEffects(float seconds) {
  // Effects can be destroyed between updates; dropping them first is what lets the loop below use
  // each reference unchecked. Effects spawned in this same Advance are still in the list and get
  // the full step too.
  std::erase_if(_effects, [](const engine::Ref<engine::GameObject>& e) { return !e || e->destroying(); });
  for (const auto& effect : _effects) {
    for (engine::ParticleSystem* particles : effect->GetComponentsInChildren<engine::ParticleSystem>()) {
      particles->Advance(seconds);
    }
  }
}

void ReplayLogic::ClearEffects() {
  for (const auto& effect : _effects) {
    if (effect && !effect->destroying()) engine::Destroy(effect.get());
  }
  _effects.clear();
}

void ReplayLogic::SteerCamera() {
  ReplaySystem* system = engine::FindSubsystem<ReplaySystem>();
  const FollowerCamera* camera = FollowerCamera::Instance();
  if (!system || !camera) return;
  const engine::Input& input = engine::Engine::Get().input();
  const bool turning = input.GetMouseButton(_turnButton);
  const float dx = turning ? input.GetAxis("Mouse X") : 0.0f;
  const float dy = turning ? input.GetAxis("Mouse Y") : 0.0f;
  const float scroll = input.scrollDelta();
  // Once set, this stays until the next StartReplay, so letting go of the button does not return
  // the view to the recorded camera.
  if (dx != 0.0f || dy != 0.0f || scroll != 0.0f) _orbiting = true;
  if (!_orbiting) {
    system->SetCameraPose(std::nullopt);
    return;
  }
  // The live camera's pace at full speed, whatever speed the held game was at.
  const float step = kBaseFixedDeltaTime * _turnFactor;
  _yaw += dx * camera->turnSpeedHor * step;
  // Pitch and distance keep the live camera's limits, while yaw may turn without bound.
  _pitch = std::clamp(_pitch - dy * camera->turnSpeedVer * step, camera->clampRotationXMin, camera->clampRotationXMax);
  _distance = std::clamp(_distance - scroll, camera->minDistanceZoom, camera->maxDistanceZoom);
  const std::optional<Pose> pivot = system->SampleNow(ReplaySystem::kPivotSlot);
  // The pivot is sampled on each update, so the orbit moves with it even when the player gives no
  // input. Where it has no pose, no new camera pose is set.
  if (!pivot) return;
  const glm::vec3 eye =
      pivot->position + FollowerCamera::PivotRotation(_pitch, _yaw) * glm::vec3(0.0f, 0.0f, _distance);
  const glm::vec3 look = pivot->position - eye;
  // With the eye practically on the pivot there is no direction to normalize, so this update sets
  // no pose.
  if (glm::length(look) < 1e-5f) return;
  system->SetCameraPose(Pose{eye, glm::quatLookAt(glm::normalize(look), glm::vec3(0, 1, 0))});
}

}  // namespace game
