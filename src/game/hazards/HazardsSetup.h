#pragma once

namespace engine {
class ComponentRegistry;
}  // namespace engine

namespace game {

/// Makes the level hazards nameable in scenes and templates: the things that throw the figure
/// about (BlackHoleLogic, ExplosionLogic, TurbineLogic, CannonLogic, FragmentationLogic) and the
/// ball-rain reward (BallsRainLogic).
void RegisterHazardsComponents(engine::ComponentRegistry& registry);

}  // namespace game
