#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace game {

/// Marks a surface that throws body parts off along the contact normal.
class Trampoline : public engine::Component {
  TUMBLE_COMPONENT(Trampoline)

 public:
  float powerBounce = 50.0f;
  float PowerBounce() const { return powerBounce; }
  void Reflect(engine::Fields& f) override { f("powerBounce", powerBounce); }
};

}  // namespace game
