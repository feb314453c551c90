#pragma once

namespace game {

/// The secondary SDK picks its game id and ad units by platform; this build never runs on iOS.
inline constexpr bool kRunsOnIos = false;

}  // namespace game
