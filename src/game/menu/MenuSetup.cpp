#include "game/menu/MenuSetup.h"

#include "engine/core/ComponentRegistry.h"
#include "game/data/RecordAsset.h"
#include "game/menu/AchievementGroupSO.h"
#include "game/menu/AchievementsLogic.h"

namespace game {

void RegisterMenuComponents(engine::ComponentRegistry& registry, engine::Assets& assets) {
  registry.Register<AchievementsLogic>();
  RegisterRecordLoader<AchievementGroupSO>(assets, AchievementGroupSO::kTypeName);
}

}  // namespace game
