#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace game {

/// What a rewarded advertisement grants.
enum class RewardType { TripleScore = 0, BallsRain = 1 };
std::span<const std::string_view> TumbleEnumNames(RewardType);

/// The reward ids: they name a reward on its button, in the facade's request and in the event that
/// pays it. The secondary SDK's Android units carry the same names.
inline constexpr const char* kRewardIdTripleScore = "Rewarded_Android";
inline constexpr const char* kRewardIdBallsRain = "Rewarded_Android_Second";

/// The reward an id names (exact, case-sensitive), or none for any other text.
std::optional<RewardType> RewardTypeForId(std::string_view id);
/// The id of a reward; empty for a value outside the enumeration.
std::string RewardIdFor(RewardType type);

}  // namespace game
