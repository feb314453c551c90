#pragma once

namespace engine {
class Assets;
class ComponentRegistry;
class Engine;
}  // namespace engine

namespace game {

/// Registers the data layer's component types (DataManager). When `registry` belongs to the
/// running engine, also registers the loaders of the catalogue records with its asset cache and
/// adds the state-file keys "accountScore", "openedMenuObjects", "achievements" and "selected"
/// ({"level", "skin", "ball"}: the objectIDs of the current records), each null while no manager
/// exists.
void RegisterDataComponents(engine::ComponentRegistry& registry);
/// The loaders of LevelSO, SkinSO and BallSO records (done by RegisterDataComponents for the
/// running engine; separately for another asset cache).
void RegisterDataAssets(engine::Assets& assets);
/// The state-file keys (done by RegisterDataComponents for the running engine).
void AddDataStateKeys(engine::Engine& engine);

}  // namespace game
