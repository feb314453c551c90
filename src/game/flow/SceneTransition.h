#pragma once

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
class ComponentRegistry;
class Engine;
class SceneLoad;
}  // namespace engine

namespace game {

/// Switches between the game's scenes behind the animated loading screen of its object: the
/// Animator's trigger "Start" covers the scene, the next scene loads in the background with its
/// activation held back, activates 0.3 s of game time after the screen covers everything
/// (`AnimationLoadingEnd`), and trigger "End" uncovers the new one; the end animation calls
/// `ActionCloseTransition`. While a switch is under way the screen shows the load's progress.
///
/// Lifetime: the first transition to awake becomes Instance() and survives every scene load; a
/// copy that comes with a reloaded scene removes its own object.
///
/// One switch at a time: a request while one is under way is ignored (with a warning), as the
/// engine holds back one load at a time. A load that fails uncovers the scene that stayed, puts
/// its music back and asks for no advertisement.
///
/// A full-screen advertisement falls due with every switch to the menu and every fifth switch into
/// a level; at the end of the switch the ads facade judges whether it may be shown now.
class SceneTransition : public engine::Behaviour {
  TUMBLE_COMPONENT(SceneTransition)

 public:
  static constexpr const char* kMainMenuScene = "MainMenu";
  static constexpr float kActivationDelay = 0.3f;
  /// Every this many switches into a level a full-screen advertisement is due.
  static constexpr int kAdEveryLevelSwitches = 5;

  engine::Ref<engine::Text> textPercent;
  engine::Ref<engine::Image> imageProgressBar;
  /// Blocks the interface below while the screen is shown.
  engine::Ref<engine::Image> background;

  void Reflect(engine::Fields& f) override {
    f("textPercent", textPercent)("imageProgressBar", imageProgressBar)("background", background);
  }

  static SceneTransition* Instance();
  /// Starts a switch to `nameScene`. Returns false when it did not start one: a switch is already
  /// under way (ignored), or there is no transition (the scene is then loaded directly).
  static bool SwitchScene(const std::string& nameScene);
  static bool SceneIsSwitching();
  /// The scene that was active when the latest switch began.
  static const std::string& lastSceneName();
  /// Switches to scenes other than the main menu since the engine started.
  static int numberOfSwitches();
  static bool adDue();
  /// Full-screen advertisements handed to the ads facade at the end of a switch since the engine
  /// started. A due one that the facade holds back for play in motion stays due for the next switch;
  /// one it declines otherwise, or with no facade, is dropped.
  static long long fullScreenAdsAsked();
  /// "45%" for 0.45: the progress in whole percent, halves to the even neighbour. Progress outside
  /// 0..1 is held to it, NaN shows 0%.
  static std::string PercentText(float progress);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void ReflectOperations(engine::Operations& ops) override;

  void AnimationLoadingStart();
  void AnimationLoadingEnd();
  void ActionCloseTransition();

 private:
  bool StartSwitch(const std::string& nameScene);
  engine::Routine WaitSceneActivation();
  void Initialization(const std::string& sceneName);
  void StayInTheOldScene();
  void SetBlocking(bool blocking);
  void ShowProgress();

  engine::Ref<engine::Animator> _animator;
  std::shared_ptr<engine::SceneLoad> _loadingSceneOperation;
  bool _listening = false;
  bool _endFired = false;
  bool _claimed = false;
};

}  // namespace game
