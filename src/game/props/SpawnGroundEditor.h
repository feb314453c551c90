#pragma once

#include <cstdint>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Template;
}

namespace game {

/// A level-building aid: when `work` is set, lays a square grid of floor tiles (an odd number per
/// side) centred near the origin under `parent`, and clears `work`.
class SpawnGroundEditor : public engine::Behaviour {
  TUMBLE_COMPONENT(SpawnGroundEditor)

 public:
  /// More tiles per side than this is taken for a typing slip and lays nothing.
  static constexpr std::int64_t kMaxTilesPerSide = 201;

  engine::Asset<engine::Template> prefabGround;
  std::int32_t scaleGround = 1;
  std::int32_t targetSize = 1;
  engine::Ref<engine::GameObject> parent;
  bool work = false;

  void Reflect(engine::Fields& f) override;
  void Update() override;

  /// Tiles per side for the settings: the target over the tile size, made odd (0 becomes 1);
  /// 0 for a tile size of 0, a negative count or one beyond kMaxTilesPerSide.
  static std::int64_t TilesPerSide(std::int32_t targetSize, std::int32_t scaleGround);

 private:
  void SpawnGround();
};

}  // namespace game
