/*
 * Narrows an upward sphere cast to the figure's parts, for hazards to push.
 */
#include "game/hazards/FieldSweep.h"

#include "engine/physics/Physics.h"
#include "game/gameplay/BodyPartsLogic.h"

namespace game {

std::vector<engine::Ref<BodyPartsLogic>> SweepBodyParts(glm::vec3 centre, float radius) {
  std::vector<engine::Ref<BodyPartsLogic>> parts;
  for (const engine::RaycastHit& hit : engine::Physics::SphereCastAll(centre, radius, {0.0f, 1.0f, 0.0f})) {
    engine::GameObject* object = hit.gameObject();
    // The tag alone is not enough: a tagged object without a BodyPartsLogic is left out below.
    if (!object || !object->CompareTag("Player")) continue;
    if (auto* part = object->GetComponent<BodyPartsLogic>()) parts.emplace_back(part);
  }
  return parts;
}

}  // namespace game
