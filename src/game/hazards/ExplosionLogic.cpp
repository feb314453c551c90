/*
 * Sweeps the field once per call and pushes each body part found away from the centre, whether the
 * call comes from Start or from the named operation.
 */
#include "game/hazards/ExplosionLogic.h"

#include <glm/geometric.hpp>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Operations.h"
#include "game/gameplay/AchievementReports.h"
#include "game/gameplay/BodyPartsLogic.h"
#include "game/hazards/FieldSweep.h"

namespace game {

void ExplosionLogic::Reflect(engine::Fields& f) {
  f("radiusExplosion", radiusExplosion)("powerExplosion", powerExplosion)("curvePower", curvePower)("playOnStart",
                                                                                                    playOnStart);
}

void ExplosionLogic::Start() {
  if (playOnStart) Explosion();
}

void ExplosionLogic::ReflectOperations(engine::Operations& ops) { ops("Explosion", &ExplosionLogic::Explosion); }

void ExplosionLogic::Explosion() {
  const glm::vec3 centre = transform().position();
  bool caught = false;
  for (const engine::Ref<BodyPartsLogic>& part : SweepBodyParts(centre, radiusExplosion)) {
    if (!part) continue;
    caught = true;
    const glm::vec3 at = part->transform().position();
    // A part 2.5 away with radius 5 reads the curve at 0.5. The sweep has no upper end, so parts
    // high above can read it beyond 1.
    const float factor = curvePower.Evaluate(glm::distance(centre, at) / radiusExplosion);
    part->PushThisBodyPart(at - centre, powerExplosion * factor);
  }
  // Counts once per blast, however many parts it caught.
  if (caught) achievement_reports::Count(achievement_reports::kBlasts);
}

}  // namespace game
