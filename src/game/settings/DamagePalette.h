#pragma once

#include <glm/vec4.hpp>

namespace game {

/// The tints of the body diagram, from an unhurt part (0) to one struck its most (1).
///
/// The usual tints blend the designer's two colours (white to red), which a red-green deficiency
/// cannot tell from one another well. The colour-blind-safe ramp runs along a single hue, from a
/// pale blue (#DEEBF7) to a dark navy (#08306B), through stops in which no channel ever rises, so
/// the lightness falls steadily and every common colour-vision deficiency reads the damage by
/// lightness alone.
class DamagePalette {
 public:
  static constexpr glm::vec4 kLightest{0xDE / 255.0f, 0xEB / 255.0f, 0xF7 / 255.0f, 1.0f};
  static constexpr glm::vec4 kDarkest{0x08 / 255.0f, 0x30 / 255.0f, 0x6B / 255.0f, 1.0f};

  /// The colour-blind-safe tint at `damage` (clamped to [0, 1]; NaN counts as 0).
  static glm::vec4 ColorBlindTint(float damage);
  /// The tint shown: the ramp above when `colorBlind`, else start × (1 − damage) + end × damage.
  static glm::vec4 Tint(float damage, bool colorBlind, glm::vec4 start, glm::vec4 end);
  /// CIE L* (0 black … 100 white) of an sRGB colour, ignoring alpha: how light it looks.
  static float Lightness(glm::vec4 srgb);
};

}  // namespace game
