#pragma once

#include "engine/core/ClassWide.h"
#include "engine/core/Event.h"

namespace game {

/// The player's interface preferences: the interface scale and the colour-blind-safe palette, kept
/// in the preference store ("InterfaceScale", "ColorBlindPalette"). Reads check what is stored: a
/// value out of range, not a number or of another kind is one warning naming the key and the
/// value, and the default is used (the stored value stays until the player chooses again, and no
/// other preference is touched).
class InterfacePreferences {
 public:
  static constexpr float kMinScale = 0.8f;
  static constexpr float kMaxScale = 1.5f;
  static constexpr float kDefaultScale = 1.0f;

  /// The stored interface scale, or 1.
  static float StoredInterfaceScale();
  /// Hands `scale`, clamped to the range, to the interface layer (every canvas at once) and stores
  /// it. A NaN is refused with a warning and nothing changes. Returns the scale in force.
  static float SetInterfaceScale(float scale);
  /// Gives the interface layer the stored scale without writing anything (at start-up).
  static void ApplyStoredInterfaceScale();

  /// The stored palette choice, or false.
  static bool StoredColorBlindPalette();
  /// Stores the choice and raises ColorBlindPaletteChanged when it changed.
  static void SetColorBlindPalette(bool on);
  /// Raised with the new choice; the body diagram re-tints what is on screen.
  static inline engine::ClassWide<engine::Event<bool>> ColorBlindPaletteChanged;
};

}  // namespace game
