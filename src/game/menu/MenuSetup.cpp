#include "game/menu/MenuSetup.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "game/data/RecordAsset.h"
#include "game/menu/AchievementGroupSO.h"
#include "game/menu/AchievementsLogic.h"
#include "game/menu/MainMenuLogic.h"
#include "game/menu/MainMenuObjectHelper.h"
#include "game/menu/SetCurrentSkinImage.h"

namespace game {

void RegisterMenuComponents(engine::ComponentRegistry& registry, engine::Assets& assets) {
  registry.Register<AchievementsLogic>();
  registry.Register<MainMenuLogic>();
  registry.Register<MainMenuObjectHelper>();
  registry.Register<SetCurrentSkinImage>();
  RegisterRecordLoader<AchievementGroupSO>(assets, AchievementGroupSO::kTypeName);
  engine::Engine* running = engine::Engine::TryGet();
  if (running && &running->components() == &registry) AddMenuStateKeys(*running);
}

}  // namespace game
