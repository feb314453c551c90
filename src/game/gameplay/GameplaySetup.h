#pragma once

namespace engine {
class ComponentRegistry;
class Engine;
}  // namespace engine

namespace game {

/// Makes the level's component types nameable in scenes and templates: BodyHitSystem,
/// BodyPartsLogic, PlayerLogic, PlayerSpawnManager, BallLogic, SoundBall, ShootLogic,
/// FollowerCamera, LevelBuilder, Trampoline and the slow-motion switch (SlowTimeLogic).
void RegisterGameplayComponents(engine::ComponentRegistry& registry);

/// The game's object layers: the figure's parts, and the balls.
inline constexpr int kPlayerLayer = 8;
inline constexpr int kBallLayer = 9;

/// Names the game's object layers: "Player" (kPlayerLayer) and "Ball" (kBallLayer). The camera's
/// obstacle ray looks at "Default" only, so neither the figure nor the balls stop it. Call before
/// any template loads.
void NameGameplayLayers(engine::Engine& engine);

/// State-file keys of a level (null outside one): `levelScore`, `scoreText` (what the score label
/// shows), `health` (the index of the last heart standing), `ballsLeft`, `figureReleased`.
void AddGameplayStateKeys(engine::Engine& engine);

}  // namespace game
