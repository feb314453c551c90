#pragma once

namespace game {

/// The fixed physics step at full speed. Slow motion shortens the step with the time scale so the
/// figure moves as smoothly at 0.2 as at 1.
inline constexpr float kBaseFixedDeltaTime = 0.02f;

/// Sets the global time scale and lets the fixed step follow it (0.02 s × the scale the clock
/// took). A refused scale leaves both as they were; a scale of 0 keeps the last usable step, since
/// no step runs then anyway.
void SetGameSpeed(float scale);

/// Back to full speed with the full-length step: every place that ends slow motion or a pause
/// (a scene switch, a level start, the menu, an advertisement's end, restored hearts) comes here,
/// so no scene is left stepping physics at a slow-motion step.
inline void RestoreFullSpeed() { SetGameSpeed(1.0f); }

/// An advertisement's hold: the clock stands still (time scale 0) from HoldGameSpeed until
/// ReleaseGameSpeed, which gives back the time scale and fixed step from before the hold. A
/// SetGameSpeed meanwhile (a slow-motion glide, which runs in real time) changes only the speed
/// the game goes on at, so nothing starts the game under an advertisement. Holds are counted (the
/// ads facade holds once for all its pauses, a replay once more): the last release gives the speed
/// back, and a release without a hold does nothing.
void HoldGameSpeed();
void ReleaseGameSpeed();
bool GameSpeedHeld();

}  // namespace game
