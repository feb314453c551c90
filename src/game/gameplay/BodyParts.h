#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace game {

/// The part of the figure a body-part component stands for; each selects the body-diagram image
/// of the same name.
enum class BodyParts : std::int32_t {
  Head = 0,
  BodyTop = 1,
  LeftTopHand = 2,
  LeftHand = 3,
  RightTopHand = 4,
  RightHand = 5,
  BodyDown = 6,
  LeftTopLeg = 7,
  LeftLeg = 8,
  RightTopLeg = 9,
  RightLeg = 10,
};

std::span<const std::string_view> TumbleEnumNames(BodyParts);

}  // namespace game
