/*
 * Turns an image's settings into pieces of the draw list. Populate copies what it depends on into
 * a Look and draws from that copy, and LooksAsLastPopulated compares it with a fresh one to tell
 * whether the old geometry still holds. A new field that affects drawing must go into Look and
 * CurrentLook too, or a change to it would not show.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <array>

#include "engine/core/Fields.h"
#include "engine/render/Texture.h"
#include "engine/ui/draw/UiDrawList.h"

namespace engine {

namespace {
constexpr std::array<std::string_view, 3> kTypeNames{"Simple", "Sliced", "Filled"};
constexpr std::array<std::string_view, 3> kFillNames{"Horizontal", "Vertical", "Radial360"};
}  // namespace

std::span<const std::string_view> TumbleEnumNames(ImageType) { return kTypeNames; }
std::span<const std::string_view> TumbleEnumNames(FillMethod) { return kFillNames; }

void Image::Reflect(Fields& f) {
  ReflectGraphic(f);
  f("sprite", sprite)("imageType", type)("fillMethod", fillMethod)("fillOrigin", fillOrigin)
      .Animated("fillAmount", fillAmount)("fillClockwise", fillClockwise)("preserveAspect", preserveAspect)(
          "pixelsPerUnitMultiplier", pixelsPerUnitMultiplier);
}

Image::Look Image::CurrentLook() const {
  Look look;
  look.colour = drawColor();
  // The sprite's contents are copied besides its pointer, so a new texture or border inside the
  // same sprite is noticed. Without a sprite the defaults stay.
  if (sprite) {
    look.sprite = sprite.get();
    look.texture = sprite->texture();
    look.uv = sprite->uv();
    look.size = sprite->size();
    look.border = sprite->border();
  }
  look.type = type;
  look.fillMethod = fillMethod;
  look.fillOrigin = fillOrigin;
  look.fillAmount = fillAmount;
  look.fillClockwise = fillClockwise;
  look.preserveAspect = preserveAspect;
  look.pixelsPerUnitMultiplier = pixelsPerUnitMultiplier;
  return look;
}

void Image::Populate(UiDrawList& list, UiSystem&, const UiPlacement& placement) {
  // Everything below reads the look taken here once, so the geometry is made of exactly what
  // LooksAsLastPopulated compares against next frame.
  _populatedLook = CurrentLook();
  // Set before the early return below, so a fully transparent image also counts as populated and
  // need not be redone each frame.
  _populated = true;
  const Look& look = _populatedLook;
  const glm::vec4 colour = look.colour * glm::vec4(1.0f, 1.0f, 1.0f, placement.alpha);
  if (colour.a <= 0.0f) return;
  Texture* texture = look.texture;
  UiRect rect{{0.0f, 0.0f}, placement.rectMax - placement.rectMin};
  const UiRect fullUv{{0.0f, 0.0f}, {1.0f, 1.0f}};
  // Has to precede the pieces, since the calls below pass fullUv or no coordinates at all, not the
  // sprite's own region.
  list.SetPictureRegion(look.sprite != nullptr ? look.uv : fullUv);

  if (look.preserveAspect && texture && look.type != ImageType::Sliced) {
    const glm::vec2 pic(look.size);
    // The smaller scale makes the picture fit both ways: 200 x 100 in a 300 x 300 rectangle gives
    // 1.5, so 300 x 150, centred from y 75 to 225.
    const float s = std::min(rect.max.x / pic.x, rect.max.y / pic.y);
    const glm::vec2 size = pic * s;
    rect.min = (rect.max - size) * 0.5f;
    rect.max = rect.min + size;
  }
  switch (look.type) {
    case ImageType::Simple:
      list.AddQuad(texture, rect, fullUv, colour);
      return;
    case ImageType::Sliced:
      // With no border there are no corners to keep, so a plain quad does.
      if (!texture || look.border == glm::vec4(0.0f)) {
        list.AddQuad(texture, rect, fullUv, colour);
        return;
      }
      list.AddSliced(texture, look.size, rect, look.border, look.pixelsPerUnitMultiplier, colour);
      return;
    case ImageType::Filled:
      break;
  }
  if (look.fillMethod == FillMethod::Radial360) {
    static constexpr FillOrigin kRadial[] = {FillOrigin::Bottom, FillOrigin::Right, FillOrigin::Top, FillOrigin::Left};
    // Origins out of range go to the nearest end: -1 acts as 0 (bottom), 7 as 3 (left).
    list.AddFilledRadial(texture, rect, kRadial[std::clamp(look.fillOrigin, 0, 3)], look.fillClockwise, look.fillAmount,
                         colour);
    return;
  }
  const bool horizontal = look.fillMethod == FillMethod::Horizontal;
  // Any origin but 1, such as a 3 meant for a radial fill, counts as left or bottom.
  const FillOrigin origin = horizontal ? (look.fillOrigin == 1 ? FillOrigin::Right : FillOrigin::Left)
                                       : (look.fillOrigin == 1 ? FillOrigin::Top : FillOrigin::Bottom);
  list.AddFilledLinear(texture, rect, origin, look.fillAmount, colour);
}

}  // namespace engine
