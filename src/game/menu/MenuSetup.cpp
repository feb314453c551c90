#include "game/menu/MenuSetup.h"

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "game/data/RecordAsset.h"
#include "game/menu/AchievementBoardButtonHelper.h"
#include "game/menu/AchievementBoardGroupHelper.h"
#include "game/menu/AchievementBoardHelper.h"
#include "game/menu/AchievementBoardLogic.h"
#include "game/menu/AchievementGroupSO.h"
#include "game/menu/AchievementsLogic.h"
#include "game/menu/AchievementsShowOpenLogic.h"
#include "game/menu/MainMenuLogic.h"
#include "game/menu/MainMenuObjectHelper.h"
#include "game/menu/SetCurrentSkinImage.h"

namespace game {

void AddAchievementStateKeys(engine::Engine& engine) {
  engine.AddStateKey("achievementPopup", [] {
    const AchievementsLogic* achievements = AchievementsLogic::Instance();
    const AchievementsShowOpenLogic* popup = achievements ? achievements->achievementsShow.get() : nullptr;
    if (!popup) return nlohmann::json(nullptr);
    nlohmann::json queue = nlohmann::json::array();
    for (const AchievementSO& queued : popup->queue()) queue.push_back(queued.achievementID);
    return nlohmann::json{{"animated", popup->animated()}, {"queue", queue}};
  });
  engine.AddStateKey("achievementBoard", [] {
    const AchievementsLogic* achievements = AchievementsLogic::Instance();
    const AchievementBoardLogic* board = achievements ? achievements->AchievementBoard() : nullptr;
    if (!board) return nlohmann::json(nullptr);
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& row : board->achievementRows()) {
      const auto* helper = row ? row->GetComponent<AchievementBoardHelper>() : nullptr;
      if (!helper || row->destroying()) continue;
      rows.push_back({{"row", row->name()},
                      {"progress", helper->textProgress ? helper->textProgress->text : ""},
                      {"done", helper->doneMark && helper->doneMark->activeSelf()}});
    }
    return nlohmann::json{{"open", board->isOpen()},
                          {"group", board->textNameGroup ? board->textNameGroup->text : ""},
                          {"groups", board->groupButtons().size()},
                          {"rows", rows}};
  });
}

void RegisterMenuComponents(engine::ComponentRegistry& registry, engine::Assets& assets) {
  registry.Register<AchievementsLogic>();
  registry.Register<AchievementBoardLogic>();
  registry.Register<AchievementBoardGroupHelper>();
  registry.Register<AchievementBoardHelper>();
  registry.Register<AchievementBoardButtonHelper>();
  registry.Register<AchievementsShowOpenLogic>();
  registry.Register<MainMenuLogic>();
  registry.Register<MainMenuObjectHelper>();
  registry.Register<SetCurrentSkinImage>();
  RegisterRecordLoader<AchievementGroupSO>(assets, AchievementGroupSO::kTypeName);
  engine::Engine* running = engine::Engine::TryGet();
  if (!running || &running->components() != &registry) return;
  AddAchievementStateKeys(*running);
  AddMenuStateKeys(*running);
}

}  // namespace game
