/*
 * Keeps one name per layer slot and turns names into slot numbers or bit masks; unknown names and
 * out-of-range indices are answered quietly.
 */
#include "engine/core/LayerNames.h"

#include <cstddef>
#include <utility>

namespace engine {

LayerNames::LayerNames() {
  _names[0] = "Default";
  _names[1] = "TransparentFX";
  _names[2] = "Ignore Raycast";
  _names[4] = "Water";
  _names[5] = "UI";
}

int LayerNames::Index(std::string_view name) const {
  for (int i = 0; i < 32; ++i) {
    // Slot 3 starts unnamed, so the empty check keeps Index("") from matching it. Of duplicate
    // names, the lowest slot wins.
    if (!_names[static_cast<std::size_t>(i)].empty() && _names[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

const std::string& LayerNames::Name(int index) const {
  static const std::string empty;
  return index >= 0 && index < 32 ? _names[static_cast<std::size_t>(index)] : empty;
}

void LayerNames::SetName(int index, std::string name) {
  if (index >= 0 && index < 32) _names[static_cast<std::size_t>(index)] = std::move(name);
}

std::uint32_t LayerNames::Mask(std::initializer_list<std::string_view> names) const {
  std::uint32_t mask = 0;
  // Mask({"Default", "Water"}) gives 1 | 16 = 17; an unknown name adds no bit.
  for (auto n : names) {
    const int i = Index(n);
    if (i >= 0) mask |= 1u << i;
  }
  return mask;
}

}  // namespace engine
