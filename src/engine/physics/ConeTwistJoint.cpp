/*
 * Stores the cone-twist fields after the common joint ones and packs both into the settings a
 * joint is built from.
 */
#include "engine/physics/ConeTwistJoint.h"

#include <glm/trigonometric.hpp>

#include "engine/core/Fields.h"

namespace engine {

void ConeTwistJoint::Reflect(Fields& f) {
  Joint::Reflect(f);
  f("swingAxis", swingAxis)("swing1Limit", swing1Limit)("swing2Limit", swing2Limit)("twistLimit", twistLimit);
}

JointSettings ConeTwistJoint::Settings() const {
  JointSettings s;
  s.kind = JointKind::ConeTwist;
  s.anchor = anchor;
  s.axis = axis;
  s.swingAxis = swingAxis;
  // Fields are in degrees and JointSettings in radians: the default 45 becomes about 0.785.
  s.swing1Limit = glm::radians(swing1Limit);
  s.swing2Limit = glm::radians(swing2Limit);
  s.twistLimit = glm::radians(twistLimit);
  s.enableCollision = enableCollision;
  return s;
}

}  // namespace engine
