#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Fields.h"
#include "engine/core/Template.h"
#include "engine/ui/Sprite.h"

namespace game {

/// A ball of the catalogue: designer data, read only, loaded as a JSON asset (RecordAsset.h).
struct BallSO {
  static constexpr const char* kTypeName = "BallSO";

  /// Value of the preference "BallID", entry of the opened menu objects, and the identifier of
  /// the achievement that using the ball opens.
  std::string objectID;
  /// Account score at which the ball opens; -1: never by score.
  std::int32_t costToOpen = 0;
  bool hideBeforeOpen = false;
  /// The menu tile picture.
  engine::Asset<engine::Sprite> sprite;
  /// The ball's picture in the level's heads-up display.
  engine::Asset<engine::Sprite> spriteBall;
  /// The thrown ball.
  engine::Asset<engine::Template> prefabBall;

  void Reflect(engine::Fields& f) {
    f("objectID", objectID)("costToOpen", costToOpen)("hideBeforeOpen", hideBeforeOpen)("sprite", sprite)(
        "spriteBall", spriteBall)("prefabBall", prefabBall);
  }
};

}  // namespace game
