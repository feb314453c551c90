#include "game/flow/SceneTransition.h"

#include <cfenv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/ClassWide.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SingleInstance.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameSpeed.h"
#include "game/ads/AdsManager.h"
#include "game/audio/MusicManager.h"
#include "game/flow/FlowSetup.h"
#include "game/flow/SceneSwitch.h"

namespace game {

namespace {
engine::SingleInstance<SceneTransition, engine::kFirstWinsAndSurvivesLoads> g_instance;

// The switches of the whole run: the advertisement rhythm counts across every transition object.
struct Switching {
  std::string lastSceneName;
  bool sceneIsSwitching = false;
  bool showAndroidAd = false;
  int numberOfSwitches = 0;
  long long fullScreenAdsAsked = 0;
};
engine::ClassWide<Switching> g_switching;
}  // namespace

SceneTransition* SceneTransition::Instance() { return g_instance.get(); }

std::string SceneTransition::PercentText(float progress) {
  const double p = std::isnan(progress) ? 0.0 : std::clamp(static_cast<double>(progress), 0.0, 1.0);
  // nearbyint under the default rounding mode sends halves to the even neighbour (12.5 → 12).
  const int percent = static_cast<int>(std::nearbyint(p * 100.0));
  return std::to_string(percent) + "%";
}

bool SceneTransition::SceneIsSwitching() { return g_switching.sceneIsSwitching; }
const std::string& SceneTransition::lastSceneName() { return g_switching.lastSceneName; }
int SceneTransition::numberOfSwitches() { return g_switching.numberOfSwitches; }
bool SceneTransition::adDue() { return g_switching.showAndroidAd; }
long long SceneTransition::fullScreenAdsAsked() { return g_switching.fullScreenAdsAsked; }

bool SceneTransition::SwitchScene(const std::string& nameScene) {
  SceneTransition* instance = Instance();
  if (!instance) {
    engine::Log::Warning("No scene transition: " + nameScene + " loads without the loading screen");
    LoadSceneDirectly(nameScene);
    return false;
  }
  return instance->StartSwitch(nameScene);
}

bool SceneTransition::StartSwitch(const std::string& nameScene) {
  if (g_switching.sceneIsSwitching) {
    // The engine holds back one load at a time; a second one would replace the first mid-cover.
    engine::Log::Warning("Scene switch to " + nameScene + " ignored: a switch is under way");
    return false;
  }
  engine::Engine& e = engine::Engine::Get();
  g_switching.lastSceneName = e.scenes().activeSceneName();
  RestoreFullSpeed();
  g_switching.sceneIsSwitching = true;
  _endFired = false;
  _loadingSceneOperation = e.scenes().LoadSceneAsync(nameScene);
  _loadingSceneOperation->allowSceneActivation = false;
  MusicManager* music = MusicManager::Instance();
  if (nameScene == kMainMenuScene) {
    if (music) music->SetMusic(MusicType::MainMenu);
    g_switching.showAndroidAd = true;
  } else {
    if (music) music->SetMusic(MusicType::Game);
    // Counted in 64 bits and wrapped back so the count never overflows; the ad rhythm goes on.
    g_switching.numberOfSwitches =
        static_cast<int>((static_cast<long long>(g_switching.numberOfSwitches) + 1) % 2000000000LL);
    if (g_switching.numberOfSwitches % kAdEveryLevelSwitches == 0) g_switching.showAndroidAd = true;
  }
  ShowProgress();
  if (_animator) {
    _animator->SetTrigger("Start");
  } else {
    // Nothing to cover the scene with: activate as if the screen already covered it.
    AnimationLoadingEnd();
  }
  return true;
}

void SceneTransition::Awake() {
  if (!g_instance.Claim(*this)) return;
  _claimed = true;
  _animator = GetComponent<engine::Animator>();
  SetBlocking(false);
}

void SceneTransition::OnEnable() {
  if (Instance() != this || _listening) return;
  engine::Engine::Get().scenes().activeSceneChanged.Add(this, &SceneTransition::Initialization);
  _listening = true;
}

void SceneTransition::OnDisable() {
  if (!_listening) return;
  engine::Engine::Get().scenes().activeSceneChanged.Remove(this, &SceneTransition::Initialization);
  _listening = false;
}

void SceneTransition::OnDestroy() {
  if (_claimed) {
    // A switch cannot finish without its transition: let its scene in and end it here.
    if (_loadingSceneOperation) _loadingSceneOperation->allowSceneActivation = true;
    g_switching.sceneIsSwitching = false;
  }
  g_instance.Release(*this);
}

void SceneTransition::Update() {
  if (Instance() != this || !g_switching.sceneIsSwitching) return;
  ShowProgress();
  if (!_endFired && _loadingSceneOperation && _loadingSceneOperation->isDone() && _loadingSceneOperation->failed()) {
    StayInTheOldScene();
  }
}

void SceneTransition::StayInTheOldScene() {
  // The scene manager has logged which scene failed and why. The old scene stays: uncover it
  // rather than hold the screen up for ever, with its own music and without the advertisement of a
  // switch that never happened.
  const std::string& stayed = engine::Engine::Get().scenes().activeSceneName();
  if (MusicManager* music = MusicManager::Instance())
    music->SetMusic(stayed == kMainMenuScene ? MusicType::MainMenu : MusicType::Game);
  g_switching.showAndroidAd = false;
  Initialization(stayed);
}

void SceneTransition::ShowProgress() {
  const float p = _loadingSceneOperation ? _loadingSceneOperation->progress() : 0.0f;
  if (textPercent) textPercent->text = PercentText(p);
  if (imageProgressBar) imageProgressBar->fillAmount = std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 1.0f);
}

void SceneTransition::ReflectOperations(engine::Operations& ops) {
  ops("AnimationLoadingStart", &SceneTransition::AnimationLoadingStart)(
      "AnimationLoadingEnd", &SceneTransition::AnimationLoadingEnd)("ActionCloseTransition",
                                                                    &SceneTransition::ActionCloseTransition);
}

void SceneTransition::SetBlocking(bool blocking) {
  if (background) background->raycastTarget = blocking;
}

void SceneTransition::AnimationLoadingStart() { SetBlocking(true); }

void SceneTransition::AnimationLoadingEnd() {
  StopAllRoutines();
  StartRoutine(WaitSceneActivation());
}

engine::Routine SceneTransition::WaitSceneActivation() {
  co_await engine::Wait(kActivationDelay);
  if (_loadingSceneOperation) _loadingSceneOperation->allowSceneActivation = true;
}

void SceneTransition::Initialization(const std::string&) {
  // Only a switch of ours is uncovered: a scene loaded another way would otherwise leave "End"
  // set, and the next switch would uncover before its scene is there.
  if (!g_switching.sceneIsSwitching || _endFired) return;
  _endFired = true;
  if (_animator) {
    _animator->SetTrigger("End");
  } else {
    ActionCloseTransition();
  }
}

void SceneTransition::ActionCloseTransition() {
  SetBlocking(false);
  g_switching.sceneIsSwitching = false;
  _loadingSceneOperation.reset();
  if (!g_switching.showAndroidAd) return;
  AdsManager* ads = AdsManager::Instance();
  const FullScreenVerdict verdict = ads ? ads->JudgeFullScreenAd() : FullScreenVerdict::Skip;
  if (verdict == FullScreenVerdict::WaitForNextSwitch) return;
  g_switching.showAndroidAd = false;
  if (verdict == FullScreenVerdict::Show) {
    ++g_switching.fullScreenAdsAsked;
    ads->ShowFullScreenAd();
  }
}

}  // namespace game
