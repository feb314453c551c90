#pragma once

#include "engine/physics/Joint.h"

namespace engine {

/// A ball joint with a cone limit: `axis` is the twist axis (along the limb), the cone allows
/// `swing1Limit` degrees about `swingAxis` and `swing2Limit` about the axis perpendicular to both,
/// and the limb twists at most `twistLimit` degrees either way. For shoulders, hips, neck, spine.
class ConeTwistJoint : public Joint {
  TUMBLE_COMPONENT(ConeTwistJoint)

  glm::vec3 swingAxis{0, 0, 1};
  float swing1Limit = 45.0f;
  float swing2Limit = 45.0f;
  float twistLimit = 20.0f;

  void Reflect(Fields& f) override;
  JointSettings Settings() const override;
};

}  // namespace engine
