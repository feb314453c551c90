#pragma once

namespace engine {
class ComponentRegistry;
class Engine;
}  // namespace engine

namespace game {

/// Makes the level's component types nameable in scenes and templates: BodyHitSystem,
/// BodyPartsLogic, PlayerLogic, PlayerSpawnManager, BallLogic, SoundBall, ShootLogic,
/// FollowerCamera, LevelBuilder, Trampoline.
void RegisterGameplayComponents(engine::ComponentRegistry& registry);

/// State-file keys of a level (null outside one): `levelScore`, `scoreText` (what the score label
/// shows), `health` (the index of the last heart standing), `ballsLeft`, `figureReleased`.
void AddGameplayStateKeys(engine::Engine& engine);

}  // namespace game
