#pragma once

#include <cstdint>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"

namespace engine {
class Template;
}

namespace game {

/// Bursts into `quantity` copies of `prefab` flying out in a ring of evenly spaced horizontal
/// directions, each rising at half its horizontal speed and tumbling from a random orientation.
class FragmentationLogic : public engine::Behaviour {
  TUMBLE_COMPONENT(FragmentationLogic)

 public:
  engine::Asset<engine::Template> prefab;
  float speed = 5.0f;
  std::int32_t quantity = 8;
  bool workOnStart = true;

  void Reflect(engine::Fields& f) override;
  void Start() override;

 private:
  void FragmentSpawn();
};

}  // namespace game
