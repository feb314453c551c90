/*
 * Lays a square floor of template tiles on request. Update sees the work flag and calls
 * SpawnGround, which takes the tile count from TilesPerSide and either warns or fills the grid row
 * by row under the parent.
 */
#include "game/props/SpawnGroundEditor.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"

namespace game {

void SpawnGroundEditor::Reflect(engine::Fields& f) {
  f("prefabGround", prefabGround)("scaleGround", scaleGround)("targetSize", targetSize)("parent", parent)("work", work);
}

void SpawnGroundEditor::Update() {
  if (!work) return;
  SpawnGround();
  // Cleared even when nothing was laid, so a bad setting warns once per request and not every
  // frame.
  work = false;
}

std::int64_t SpawnGroundEditor::TilesPerSide(std::int32_t targetSize, std::int32_t scaleGround) {
  if (scaleGround == 0) return 0;
  // In 64 bits: the smallest target over −1 does not fit 32.
  std::int64_t n = static_cast<std::int64_t>(targetSize) / scaleGround;
  // Target 8 with scale 2 gives 4, made 5; target 200 with scale 1 gives 201, still within the
  // limit, while 202 becomes 203 and lays nothing.
  if (n % 2 == 0) n += 1;
  if (n < 0 || n > kMaxTilesPerSide) return 0;
  return n;
}

void SpawnGroundEditor::SpawnGround() {
  if (scaleGround == 0) {
    engine::Log::Warning("SpawnGroundEditor: scaleGround is 0, no ground laid");
    return;
  }
  const std::int64_t n = TilesPerSide(targetSize, scaleGround);
  if (n == 0) {
    engine::Log::Warning("SpawnGroundEditor: no ground laid for targetSize " + std::to_string(targetSize) +
                         " and scaleGround " + std::to_string(scaleGround));
    return;
  }
  if (!prefabGround) return;
  const float scale = static_cast<float>(scaleGround);
  // Position of the first tile on both axes: 5 tiles of scale 2 start at -5 and follow at -3, -1,
  // 1 and 3.
  const float s = static_cast<float>(n) * -0.5f * scale;
  engine::Transform* under = parent ? &parent->transform() : nullptr;
  for (std::int64_t i = 0; i < n; ++i) {
    for (std::int64_t j = 0; j < n; ++j) {
      engine::GameObject* tile = engine::Instantiate(*prefabGround, under);
      tile->transform().SetLocalScale({scale, 1.0f, scale});
      tile->transform().SetPosition({s + static_cast<float>(i) * scale, 0.0f, s + static_cast<float>(j) * scale});
    }
  }
}

}  // namespace game
