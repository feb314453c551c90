#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"

namespace game {

/// A skin of the catalogue (the figure's texture): designer data, read only, loaded as a JSON
/// asset (RecordAsset.h).
struct SkinSO {
  static constexpr const char* kTypeName = "SkinSO";

  /// Value of the preference "SkinID" and entry of the opened menu objects.
  std::string objectID;
  /// Account score at which the skin opens; -1: never by score.
  std::int32_t costToOpen = 0;
  /// The skin's score multiplier.
  float multiply = 1.0f;
  bool hideBeforeOpen = false;
  /// The menu tile picture, also shown in the current-skin image.
  engine::Asset<engine::Sprite> sprite;
  /// The material that the skin's texture is put on.
  engine::Asset<engine::Material> materialSkin;
  engine::Asset<engine::Texture> textureSkin;

  /// Puts the skin's texture on its material: every renderer naming that material (the figure's
  /// parts) shows the skin from then on, in every scene.
  void PutOnMaterial() const {
    if (materialSkin && textureSkin) materialSkin->texture = textureSkin.ptr;
  }

  void Reflect(engine::Fields& f) {
    f("objectID", objectID)("costToOpen", costToOpen)("multiply", multiply)("hideBeforeOpen", hideBeforeOpen)(
        "sprite", sprite)("materialSkin", materialSkin)("textureSkin", textureSkin);
  }
};

}  // namespace game
