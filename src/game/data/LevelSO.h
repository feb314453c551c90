#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Fields.h"
#include "engine/core/Template.h"
#include "engine/ui/Sprite.h"

namespace game {

/// A level of the catalogue: designer data, read only, loaded as a JSON asset (RecordAsset.h).
struct LevelSO {
  static constexpr const char* kTypeName = "LevelSO";

  /// Value of the preference "LevelID" and entry of the opened menu objects.
  std::string objectID;
  /// Account score at which the level opens; -1: never by score.
  std::int32_t costToOpen = 0;
  /// The level's score multiplier.
  float multiply = 1.0f;
  /// The menu leaves the level out until it is opened.
  bool hideBeforeOpen = false;
  /// The level's menu tile picture.
  engine::Asset<engine::Sprite> sprite;
  /// The level's scenery, built into the game scene.
  engine::Asset<engine::Template> prefabLevel;

  void Reflect(engine::Fields& f) {
    f("objectID", objectID)("costToOpen", costToOpen)("multiply", multiply)("hideBeforeOpen", hideBeforeOpen)(
        "sprite", sprite)("prefabLevel", prefabLevel);
  }
};

}  // namespace game
