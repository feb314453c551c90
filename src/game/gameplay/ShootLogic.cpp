/*
 * Throws balls from the camera through the pointer and keeps the count of those left. Awake
 * chooses mouse or touch mode once and SetBall loads the template of the current ball; Update then
 * runs the matching input method, and both end in SpawnBall. The count changes through
 * SetCurrentNumberBalls, which keeps the label in step.
 */
#include "game/gameplay/ShootLogic.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SingleInstance.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/achievements/AchievementsLogic.h"
#include "game/data/DataManager.h"
#include "game/replay/ReplaySystem.h"

namespace game {
namespace {
engine::SingleInstance<ShootLogic, engine::kLatestWins> g_instance;

glm::quat LookRotation(glm::vec3 direction, glm::vec3 up) {
  // A direction too short to normalize gives the identity rotation instead of NaN.
  if (glm::length(direction) < 1e-6f) return glm::quat(1, 0, 0, 0);
  const glm::vec3 f = glm::normalize(direction);
  // An up vector parallel to the direction leaves no sideways axis. With up at +Z, a throw along
  // −Z has a cross product of zero, so +Y takes over.
  if (glm::length(glm::cross(f, up)) < 1e-5f) up = glm::vec3(0, 1, 0);
  return glm::quatLookAt(f, up);
}
}  // namespace

ShootLogic* ShootLogic::Instance() { return g_instance.get(); }

void ShootLogic::Reflect(engine::Fields& f) {
  f("textCurrentNumberBalls", textCurrentNumberBalls)("imageBall", imageBall)("numberBalls", numberBalls);
}

void ShootLogic::Awake() {
  g_instance.Claim(*this);
  SetCurrentNumberBalls(numberBalls);
  DataManager* data = DataManager::Instance();
  _touchMode = data && data->IsMobile();
  engine::Log::Info(_touchMode ? "Set Shoot Mobile" : "Set Shoot PC");
  engine::Log::Info(std::string("Is Mobile ") + (_touchMode ? "True" : "False"));
  SetBall();
}

void ShootLogic::Start() { _camera = gameObject().GetComponentInChildren<engine::Camera>(); }

void ShootLogic::OnDestroy() { g_instance.Release(*this); }

void ShootLogic::SetCurrentNumberBalls(std::int32_t value) {
  _currentNumberBalls = value;
  if (textCurrentNumberBalls) textCurrentNumberBalls->text = std::to_string(value);
}

void ShootLogic::SetBall() {
  DataManager* data = DataManager::Instance();
  // Leaving early keeps the ball template as it was; if none was ever set, SpawnBall throws
  // nothing.
  if (!data) return;
  const auto ball = data->CurrentBallSO();
  if (!ball) return;
  // Choosing a ball completes the achievement named after it; the next save writes it.
  if (AchievementsLogic* achievements = AchievementsLogic::Instance()) {
    achievements->OpenAchievement(ball->objectID);
  }
  if (imageBall) imageBall->sprite = ball->spriteBall;
  _currentPrefabBall = ball->prefabBall;
}

void ShootLogic::Update() {
  if (ReplaySystem::Playing()) return;  // a tap on a replay turns the camera, it throws nothing
  if (_touchMode) {
    ShootMobile();
  } else {
    Shoot();
  }
}

bool ShootLogic::PointerOverInterface() const {
  auto* events = engine::FindSubsystem<engine::EventSystem>();
  return events && events->IsPointerOverInterface(engine::Engine::Get().input().mousePosition());
}

// The finger id is not used: touch 0 is tested, the same touch that ShootMobile follows.
bool ShootLogic::IsPointerOverUIObject(int /*fingerId*/) const {
  const engine::Input& input = engine::Engine::Get().input();
  auto* events = engine::FindSubsystem<engine::EventSystem>();
  if (!events || input.touchCount() == 0) return false;
  return !events->RaycastAll(input.GetTouch(0).position).empty();
}

void ShootLogic::Shoot() {
  const engine::Input& input = engine::Engine::Get().input();
  // Fires on the press itself, not while the button is held, so one click throws at most one ball.
  if (!input.GetMouseButtonDown(0) || _currentNumberBalls < 1 || PointerOverInterface()) return;
  SpawnBall();
}

void ShootLogic::ShootMobile() {
  engine::Engine& e = engine::Engine::Get();
  const engine::Input& input = e.input();
  if (input.touchCount() == 0) return;
  const engine::Touch& touch = input.GetTouch(0);
  const double now = e.time().time();
  if (touch.phase == engine::TouchPhase::Began) {
    // The tap must end before this time. Where it began is remembered too, so a finger that slides
    // off a button does not throw.
    _timeTouchMobile = now + kTapWindow;
    _touchBeganOverInterface = IsPointerOverUIObject(touch.fingerId);
  }
  if (touch.phase != engine::TouchPhase::Ended || _currentNumberBalls < 1 || _touchBeganOverInterface ||
      IsPointerOverUIObject(touch.fingerId))
    return;
  // A touch held past the window is a drag and throws nothing; the next check keeps two quick taps
  // from both throwing.
  if (!(_timeTouchMobile > now)) return;
  if (!(_timeLastShootMobile < now)) return;
  // Closes the window, so this tap cannot throw again.
  _timeTouchMobile = 0.0;
  _timeLastShootMobile = now + kTouchShotGap;
  SpawnBall();
}

void ShootLogic::SpawnBall() {
  // Returns before the count is lowered, so a throw that cannot happen costs no ball.
  if (!_currentPrefabBall || !_camera) return;
  const engine::Ray ray = _camera->ScreenPointToRay(engine::Engine::Get().input().mousePosition());
  // The world's +Z as the up reference: a ball flying straight up or down still gets a rotation.
  engine::Instantiate(*_currentPrefabBall, ray.origin, LookRotation(ray.direction, glm::vec3(0, 0, 1)));
  SetCurrentNumberBalls(_currentNumberBalls - 1);
}

}  // namespace game
