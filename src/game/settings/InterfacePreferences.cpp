/*
 * Reads, checks and writes the two interface preferences, and passes the scale on to the UiSystem.
 * Getters fall back to a default with a warning when the stored value is unusable and leave the
 * store as it is; only the two setters write. The setters differ in how they spread a change: the
 * scale is pushed straight to the UiSystem, while the palette raises an event.
 */
#include "game/settings/InterfacePreferences.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/UiSystem.h"
#include "game/data/PreferenceKeys.h"

namespace game {
namespace {

// to_chars gives the shortest text that reads back as the same float, so 0.8f becomes "0.8" where
// std::to_string would give "0.800000". Such text fits well within 32 characters.
std::string FloatText(float value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

/// What a key holds, for a warning: the number, or the text in quotes.
std::string StoredText(engine::PreferenceStore& store, const char* key) {
  constexpr int kNoInt = std::numeric_limits<int>::min();
  // Each kind is tried with a default that marks its absence. The suffix keeps an integer 1 apart
  // from the float 1, which FloatText would also print as "1".
  if (const int i = store.GetInt(key, kNoInt); i != kNoInt) return std::to_string(i) + " (an integer)";
  const float f = store.GetFloat(key, std::numeric_limits<float>::quiet_NaN());
  if (!std::isnan(f)) return FloatText(f);
  return "\"" + store.GetString(key) + "\"";
}

void WarnStored(engine::PreferenceStore& store, const char* key, const std::string& expected, const std::string& used) {
  engine::Log::Warning("Preference " + std::string(key) + " holds " + StoredText(store, key) + ", not " + expected +
                       "; " + used + " is used");
}

}  // namespace

float InterfacePreferences::StoredInterfaceScale() {
  engine::PreferenceStore& store = engine::PreferenceStore::Shared();
  // A missing key is the normal state before the first choice, so it gives the default without a
  // warning.
  if (!store.HasKey(preference_keys::kInterfaceScale)) return kDefaultScale;
  const float stored = store.GetFloat(preference_keys::kInterfaceScale, std::numeric_limits<float>::quiet_NaN());
  // The negated test also catches NaN, whether stored or standing for a value of another kind.
  if (!(stored >= kMinScale && stored <= kMaxScale)) {
    WarnStored(store, preference_keys::kInterfaceScale,
               "a number from " + FloatText(kMinScale) + " to " + FloatText(kMaxScale), FloatText(kDefaultScale));
    return kDefaultScale;
  }
  return stored;
}

float InterfacePreferences::SetInterfaceScale(float scale) {
  engine::UiSystem* ui = engine::FindSubsystem<engine::UiSystem>();
  // Tested before the clamp, because std::clamp lets a NaN through and it would reach both the
  // interface and the store.
  if (std::isnan(scale)) {
    engine::Log::Warning("An interface scale that is not a number is ignored");
    return ui ? ui->interfaceScale() : StoredInterfaceScale();
  }
  // A request for 2.0 becomes 1.5, and that is what is applied, stored and returned.
  const float clamped = std::clamp(scale, kMinScale, kMaxScale);
  if (ui) ui->SetInterfaceScale(clamped);
  engine::PreferenceStore::Shared().SetFloat(preference_keys::kInterfaceScale, clamped);
  return clamped;
}

void InterfacePreferences::ApplyStoredInterfaceScale() {
  // Goes to the UiSystem directly, since SetInterfaceScale would write, replacing an unusable
  // stored value with the default.
  if (engine::UiSystem* ui = engine::FindSubsystem<engine::UiSystem>()) ui->SetInterfaceScale(StoredInterfaceScale());
}

bool InterfacePreferences::StoredColorBlindPalette() {
  engine::PreferenceStore& store = engine::PreferenceStore::Shared();
  if (!store.HasKey(preference_keys::kColorBlindPalette)) return false;
  constexpr int kNoInt = std::numeric_limits<int>::min();
  const int stored = store.GetInt(preference_keys::kColorBlindPalette, kNoInt);
  // kNoInt fails this test too, so a value of another kind is handled like an integer such as 7.
  if (stored != 0 && stored != 1) {
    WarnStored(store, preference_keys::kColorBlindPalette, "1 or 0", "the usual palette");
    return false;
  }
  return stored == 1;
}

void InterfacePreferences::SetColorBlindPalette(bool on) {
  // Read before the write, or there would be nothing to compare with. An unusable stored value
  // counts as false here.
  const bool before = StoredColorBlindPalette();
  engine::PreferenceStore::Shared().SetInt(preference_keys::kColorBlindPalette, on ? 1 : 0);
  // Raised after storing, so a listener that reads the preference gets the new choice.
  if (before != on) ColorBlindPaletteChanged.Raise(on);
}

}  // namespace game
