/*
 * Translates between reward values and the id strings declared in the header, by plain comparison
 * in both directions.
 */
#include "game/ads/RewardType.h"

#include <array>

namespace game {
namespace {
// Listed in enumerator order, TripleScore 0 then BallsRain 1; a new reward needs a name here and a
// case in both conversions below.
constexpr std::array<std::string_view, 2> kRewardTypeNames{"TripleScore", "BallsRain"};
}  // namespace

std::span<const std::string_view> TumbleEnumNames(RewardType) { return kRewardTypeNames; }

std::optional<RewardType> RewardTypeForId(std::string_view id) {
  if (id == kRewardIdTripleScore) return RewardType::TripleScore;
  if (id == kRewardIdBallsRain) return RewardType::BallsRain;
  return std::nullopt;
}

std::string RewardIdFor(RewardType type) {
  switch (type) {
    case RewardType::TripleScore:
      return kRewardIdTripleScore;
    case RewardType::BallsRain:
      return kRewardIdBallsRain;
  }
  return {};
}

}  // namespace game
