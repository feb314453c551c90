/*
 * Pushes tagged body parts along a direction fixed in Awake, so moving the end point later changes
 * nothing. Each OnTriggerStay call scales the push by the physics step and by a curve read at the
 * part's distance.
 */
#include "game/hazards/TurbineLogic.h"

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/BodyPartsLogic.h"

namespace game {

void TurbineLogic::Reflect(engine::Fields& f) {
  f("powerPush", powerPush)("length", length)("endPoint", endPoint)("curvePower", curvePower);
}

void TurbineLogic::Awake() {
  if (!endPoint) {
    // Without an end point there is no direction: parts inside are released but not blown.
    engine::Log::Warning("TurbineLogic: no end point on " + gameObject().name());
    return;
  }
  // The vector is not normalised: an end point 4 units above gives (0, 4, 0).
  _direction = endPoint->transform().position() - transform().position();
}

void TurbineLogic::OnTriggerStay(engine::Collider& other) {
  engine::GameObject& object = other.gameObject();
  if (!object.CompareTag("Player")) return;
  auto* part = object.GetComponent<BodyPartsLogic>();
  if (!part) return;
  const float d = glm::distance(transform().position(), part->transform().position());
  // With length 5, a part 2.5 away reads the curve at 0.5.
  const float factor = curvePower.Evaluate(d / length);
  part->PushThisBodyPartAdd(_direction, powerPush * engine::Engine::Get().time().fixedDeltaTime() * factor);
}

}  // namespace game
