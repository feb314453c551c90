#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/Assets.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

enum class ImageType : std::uint8_t { Simple, Sliced, Filled };
enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial360 };
std::span<const std::string_view> TumbleEnumNames(ImageType);
std::span<const std::string_view> TumbleEnumNames(FillMethod);

/// A picture (or a plain colour without one) filling the element's rectangle. In JSON the kind is
/// "imageType" ("type" names the component).
///
/// - Simple: stretched over the rectangle (`preserveAspect` fits it inside instead).
/// - Sliced: nine-slice with the sprite's border; corners keep their size (× `pixelsPerUnitMultiplier`).
/// - Filled: shows `fillAmount` (0..1, values outside are clamped; a negative one shows nothing) of
///   the picture. Horizontal fills from the left (`fillOrigin` 0) or right (1); vertical from the
///   bottom (0) or top (1); radial sweeps from the bottom (0), right (1), top (2) or left (3) edge,
///   clockwise when `fillClockwise`.
class Image : public Graphic {
  TUMBLE_COMPONENT(Image)

  Asset<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  bool preserveAspect = false;
  float pixelsPerUnitMultiplier = 1.0f;

  /// Clips may drive the colour channels of Graphic, and "fillAmount".
  void Reflect(Fields& f) override;
  void Populate(UiDrawList& list, UiSystem& ui, const UiPlacement& placement) override;
  bool LooksAsLastPopulated() const override { return _populated && CurrentLook() == _populatedLook; }

 private:
  // Everything Populate reads besides the placement.
  struct Look {
    glm::vec4 colour{0.0f};
    const Sprite* sprite = nullptr;
    Texture* texture = nullptr;
    UiRect uv;
    glm::ivec2 size{0};
    glm::vec4 border{0.0f};
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 0.0f;
    bool fillClockwise = false;
    bool preserveAspect = false;
    float pixelsPerUnitMultiplier = 0.0f;
    bool operator==(const Look&) const = default;
  };
  Look CurrentLook() const;
  Look _populatedLook;
  bool _populated = false;
};

}  // namespace engine
