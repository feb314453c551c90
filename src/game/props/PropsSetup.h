#pragma once

namespace engine {
class ComponentRegistry;
}  // namespace engine

namespace game {

/// Makes the level's moving and building props nameable in scenes and templates: Rotor, Rotator,
/// LockRotate, BlockPhysics, AnimatorDelay and the level-building aid SpawnGroundEditor.
void RegisterPropsComponents(engine::ComponentRegistry& registry);

}  // namespace game
