#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

/// Names of the 32 object layers ("Default" is 0).
class LayerNames {
 public:
  LayerNames();
  int Index(std::string_view name) const;  ///< -1 if no layer has that name
  const std::string& Name(int index) const;
  void SetName(int index, std::string name);
  /// A mask with the bits of the named layers.
  std::uint32_t Mask(std::initializer_list<std::string_view> names) const;

 private:
  std::array<std::string, 32> _names;
};

}  // namespace engine
