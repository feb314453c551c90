#pragma once

#include "engine/core/Component.h"

namespace game {

/// Places the chosen level's scenery under itself when the level scene loads.
class LevelBuilder : public engine::Behaviour {
  TUMBLE_COMPONENT(LevelBuilder)

 public:
  void Awake() override;
  void Start() override;
};

}  // namespace game
