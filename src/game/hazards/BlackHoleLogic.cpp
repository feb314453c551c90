#include "game/hazards/BlackHoleLogic.h"

#include <glm/geometric.hpp>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "game/gameplay/AchievementReports.h"
#include "game/gameplay/BodyPartsLogic.h"
#include "game/hazards/FieldSweep.h"

namespace game {
namespace {
constexpr float kCoreFraction = 0.02f;    // a part this close (of the radius) turns the field outward
constexpr float kReleaseFraction = 0.4f;  // a pushed part this far turns it back inward
constexpr std::int32_t kStepsPerApplication = 3;
}  // namespace

void BlackHoleLogic::Reflect(engine::Fields& f) {
  f("radius", radius)("power", power)("curvePowerAttraction", curvePowerAttraction)("curvePowerPush", curvePowerPush);
}

void BlackHoleLogic::FixedUpdate() {
  if (_framePhysics % kStepsPerApplication == 0) Attraction();
  // Wraps instead of overflowing after years of play; the cycle of three restarts at 0 then.
  _framePhysics = _framePhysics == INT32_MAX ? 0 : _framePhysics + 1;
}

void BlackHoleLogic::Attraction() {
  for (const engine::Ref<BodyPartsLogic>& part : SweepBodyParts(transform().position(), radius)) {
    if (!part) continue;
    // The phase may flip within one sweep: the remaining parts are handled in the new phase.
    Apply(*part);
  }
}

void BlackHoleLogic::Apply(BodyPartsLogic& part) {
  const glm::vec3 centre = transform().position();
  const glm::vec3 at = part.transform().position();
  const float d = glm::distance(centre, at);
  const float factor = (_push ? curvePowerPush : curvePowerAttraction).Evaluate(d / radius);
  part.PushThisBodyPartAdd(_push ? at - centre : centre - at, power * factor);
  if (!_push && d < radius * kCoreFraction) {
    _push = true;
    achievement_reports::Count(achievement_reports::kBlackHole);
  } else if (_push && d > radius * kReleaseFraction) {
    _push = false;
  }
}

}  // namespace game
