#pragma once

#include <string>

namespace game::achievement_reports {

/// Achievements that play itself counts (their definitions are designer data).
inline constexpr const char* kHits100 = "Hits_100";
inline constexpr const char* kHits1000 = "Hits_1000";
inline constexpr const char* kHeadshots = "Headshot_25";
inline constexpr const char* kBounces = "Bounce_25";
inline constexpr const char* kBlasts = "Blast_5";
inline constexpr const char* kBlackHole = "BlackHole_3";
inline constexpr const char* kKnockdowns = "Knockdown_10";
inline constexpr const char* kLevels3 = "Levels_3";
inline constexpr const char* kLevels8 = "Levels_8";
/// Rewarded advertisements watched to the end, one achievement for each reward.
inline constexpr const char* kRewardBallsRain = "Skin_NewYear_2";
inline constexpr const char* kRewardTripleScore = "Skin_NewYear_3";

/// Adds `points` to a counting achievement. Counting reports come many times a second, so the
/// points wait for the next save of progress (leaving a level banks the score and saves); an
/// opening is saved at once, with its reward. Nothing happens without an achievements controller.
void Count(const std::string& achievementID, int points = 1);

/// A level with that objectID started: the first start of each counts towards the level
/// achievements. An objectID holding "," is not recorded (it would split the list).
void LevelPlayed(const std::string& levelID);

}  // namespace game::achievement_reports
