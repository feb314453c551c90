/*
 * Stores the hinge limits with the common joint fields and packs them into joint settings.
 */
#include "engine/physics/HingeJoint.h"

#include <glm/trigonometric.hpp>

#include "engine/core/Fields.h"

namespace engine {

void HingeJoint::Reflect(Fields& f) {
  Joint::Reflect(f);
  f("lowerLimit", lowerLimit)("upperLimit", upperLimit);
}

JointSettings HingeJoint::Settings() const {
  JointSettings s;
  s.kind = JointKind::Hinge;
  s.anchor = anchor;
  s.axis = axis;
  // Degrees to radians, sign kept: -90 becomes about -1.571. The limits are not reordered here.
  s.lowerLimit = glm::radians(lowerLimit);
  s.upperLimit = glm::radians(upperLimit);
  s.enableCollision = enableCollision;
  return s;
}

}  // namespace engine
