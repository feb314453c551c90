#pragma once

#include "engine/physics/Joint.h"

namespace engine {

/// A hinge about `axis`, turning between `lowerLimit` and `upperLimit` degrees from the rest pose,
/// right-handed about the axis (for knees and elbows).
class HingeJoint : public Joint {
  TUMBLE_COMPONENT(HingeJoint)

  float lowerLimit = -90.0f;
  float upperLimit = 90.0f;

  void Reflect(Fields& f) override;
  JointSettings Settings() const override;
};

}  // namespace engine
