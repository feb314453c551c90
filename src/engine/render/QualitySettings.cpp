/*
 * Holds the levels and an index that is kept inside the list, so `current()` can read without a
 * check. A new choice goes through SetLevel, which clamps, saves and then notifies; a stored one
 * enters through BindStorage, which notifies but does not save it back.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <cassert>

namespace engine {

// The closing 2 is the index of "High", counted from zero.
QualitySettings::QualitySettings()
    : QualitySettings(
          {
              {.name = "Low",
               .shadowResolution = 0,
               .shadowDistance = 0.0f,
               .antiAliasing = 0,
               .resolutionScale = 0.75f,
               .particleScale = 0.5f},
              {.name = "Medium",
               .shadowResolution = 1024,
               .shadowDistance = 25.0f,
               .antiAliasing = 0,
               .resolutionScale = 1.0f,
               .particleScale = 0.75f},
              {.name = "High",
               .shadowResolution = 2048,
               .shadowDistance = 30.0f,
               .antiAliasing = 4,
               .resolutionScale = 1.0f,
               .particleScale = 1.0f},
              {.name = "Ultra",
               .shadowResolution = 4096,
               .shadowDistance = 40.0f,
               .antiAliasing = 8,
               .resolutionScale = 1.0f,
               .particleScale = 1.0f},
          },
          2) {}

QualitySettings::QualitySettings(std::vector<QualityLevel> levels, int current) : _levels(std::move(levels)) {
  // With no levels the clamp below would get the bounds 0 and -1, which std::clamp does not allow.
  assert(!_levels.empty() && "QualitySettings needs at least one level");
  _current = std::clamp(current, 0, count() - 1);
}

std::vector<std::string> QualitySettings::names() const {
  std::vector<std::string> out;
  for (const QualityLevel& level : _levels) out.push_back(level.name);
  return out;
}

void QualitySettings::SetLevel(int index, bool /*applyExpensiveChanges*/) {
  // With four levels, 9 becomes 3 and -1 becomes 0; both hooks receive the clamped index, even
  // when it equals the old one.
  _current = std::clamp(index, 0, count() - 1);
  if (_save) _save(_current);
  if (_onChanged) _onChanged(_current);
}

void QualitySettings::BindStorage(std::function<std::optional<int>()> load, std::function<void(int)> save) {
  // Kept before any early return, so later choices are saved even when nothing was loaded.
  _save = std::move(save);
  if (!load) return;
  const std::optional<int> stored = load();
  if (!stored || *stored < 0 || *stored >= count()) return;
  _current = *stored;
  if (_onChanged) _onChanged(_current);
}

}  // namespace engine
