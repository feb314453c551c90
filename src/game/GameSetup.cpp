/*
 * Makes one engine ready for the game's data by calling each module's setup function in turn, the
 * engine's own layers first and the game's modules after them. It holds no state: everything goes
 * through the engine passed in, its component registry and its assets.
 */
#include "game/GameSetup.h"

#include "engine/anim/AnimationSetup.h"
#include "engine/audio/AudioSetup.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsSetup.h"
#include "engine/render/RenderSetup.h"
#include "engine/ui/UiSetup.h"
#include "game/achievements/AchievementsSetup.h"
#include "game/ads/AdsSetup.h"
#include "game/audio/AudioSetup.h"
#include "game/data/DataSetup.h"
#include "game/flow/FlowSetup.h"
#include "game/gameplay/GameplaySetup.h"
#include "game/hazards/HazardsSetup.h"
#include "game/localization/LocalizationSetup.h"
#include "game/menu/MenuSetup.h"
#include "game/props/PropsSetup.h"
#include "game/replay/ReplaySetup.h"
#include "game/settings/SettingsSetup.h"

namespace game {

void RegisterGame(engine::Engine& engine) {
  // References, not copies, so the calls below add to the engine's own registry and assets.
  engine::ComponentRegistry& registry = engine.components();
  engine::Assets& assets = engine.assets();
  engine::RegisterRenderComponents(registry);
  engine::RegisterRenderAssets(assets);
  engine::RegisterAudioComponents(registry);
  engine::RegisterAudioAssets(assets);
  engine::RegisterAnimComponents(registry);
  // Takes the registry as well as the assets, and runs after the animation components have been
  // registered in it.
  engine::RegisterAnimAssets(assets, registry);
  engine::RegisterPhysicsComponents(registry);
  engine::RegisterUiComponents(registry);
  engine::RegisterUiAssets(assets);
  // The game's part starts here, with the layers named before the game's component types are
  // registered.
  NameGameplayLayers(engine);
  RegisterDataComponents(registry);
  RegisterAudioGameComponents(registry);
  RegisterGameplayComponents(registry);
  RegisterHazardsComponents(registry);
  RegisterPropsComponents(registry);
  RegisterLocalization(registry, assets);
  RegisterAchievementsComponents(registry, assets);
  RegisterMenuComponents(registry);
  RegisterFlowComponents(registry);
  RegisterAdsComponents(registry);
  RegisterSettingsComponents(registry);
  AddGameplayStateKeys(engine);
  RegisterReplay(registry, engine);
}

}  // namespace game
