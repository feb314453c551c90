/*
 * Registers the component types and the group record loader, and offers JSON snapshots of the
 * pop-up and the board. The snapshot callbacks capture nothing: each looks the controller up
 * through Instance() when it runs, so they can be added before a controller exists and give null
 * until there is one.
 */
#include "game/achievements/AchievementsSetup.h"

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "game/achievements/AchievementBoardButtonHelper.h"
#include "game/achievements/AchievementBoardGroupHelper.h"
#include "game/achievements/AchievementBoardHelper.h"
#include "game/achievements/AchievementBoardLogic.h"
#include "game/achievements/AchievementGroupSO.h"
#include "game/achievements/AchievementsLogic.h"
#include "game/achievements/AchievementsShowOpenLogic.h"
#include "game/data/RecordAsset.h"

namespace game {

void AddAchievementStateKeys(engine::Engine& engine) {
  engine.AddStateKey("achievementPopup", [] {
    const AchievementsLogic* achievements = AchievementsLogic::Instance();
    const AchievementsShowOpenLogic* popup = achievements ? achievements->achievementsShow.get() : nullptr;
    // Both returns spell out the json type, because a lambda without a declared return type must
    // deduce the same type from each of them.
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
      // Rows already being destroyed are left out, so the snapshot can hold fewer rows than
      // achievementRows() does.
      if (!helper || row->destroying()) continue;
      // Three pairs that each begin with a string make one JSON object. A missing progress text
      // gives an empty string and a missing mark gives false.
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

void RegisterAchievementsComponents(engine::ComponentRegistry& registry, engine::Assets& assets) {
  registry.Register<AchievementsLogic>();
  registry.Register<AchievementBoardLogic>();
  registry.Register<AchievementBoardGroupHelper>();
  registry.Register<AchievementBoardHelper>();
  registry.Register<AchievementBoardButtonHelper>();
  registry.Register<AchievementsShowOpenLogic>();
  RegisterRecordLoader<AchievementGroupSO>(assets, AchievementGroupSO::kTypeName);
  engine::Engine* running = engine::Engine::TryGet();
  // Compares addresses, not contents: a separate registry filled with the same types gets no state
  // keys, and neither does one filled while no engine runs.
  if (!running || &running->components() != &registry) return;
  AddAchievementStateKeys(*running);
}

}  // namespace game
