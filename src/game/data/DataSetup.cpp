/*
 * Connects the data layer to an engine: the manager's component type, the loaders of the catalogue
 * records and a view of the player's progress for the state file. RegisterDataComponents is the
 * entry point and calls the other two functions for the running engine. The state callbacks
 * capture nothing and ask for the manager on each call, so they stay valid while managers come and
 * go.
 */
#include "game/data/DataSetup.h"

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "game/data/DataManager.h"
#include "game/data/RecordAsset.h"

namespace game {
namespace {

// An unset record, such as a default that was never assigned, becomes null instead of being
// dereferenced.
template <class T>
nlohmann::json ObjectIdOrNull(const engine::Asset<T>& record) {
  return record ? nlohmann::json(record->objectID) : nlohmann::json(nullptr);
}

}  // namespace

void RegisterDataAssets(engine::Assets& assets) {
  RegisterRecordLoader<LevelSO>(assets, LevelSO::kTypeName);
  RegisterRecordLoader<SkinSO>(assets, SkinSO::kTypeName);
  RegisterRecordLoader<BallSO>(assets, BallSO::kTypeName);
}

void AddDataStateKeys(engine::Engine& engine) {
  engine.AddStateKey("accountScore", [] {
    const DataManager* data = DataManager::Instance();
    return data ? nlohmann::json(data->CurrentScore()) : nlohmann::json(nullptr);
  });
  engine.AddStateKey("openedMenuObjects", [] {
    const DataManager* data = DataManager::Instance();
    return data ? nlohmann::json(data->OpenedMenuObjects()) : nlohmann::json(nullptr);
  });
  engine.AddStateKey("achievements", [] {
    const DataManager* data = DataManager::Instance();
    if (!data) return nlohmann::json(nullptr);
    // Starts as an array so that a manager without achievements gives [], distinct from the null
    // of a missing manager.
    nlohmann::json list = nlohmann::json::array();
    for (const AchievementSave& save : data->AchievementsSaves()) {
      list.push_back({{"achievementID", save.achievementID},
                      {"currentPointProgress", save.currentPointProgress},
                      {"opened", save.opened}});
    }
    return list;
  });
  engine.AddStateKey("selected", [] {
    const DataManager* data = DataManager::Instance();
    if (!data) return nlohmann::json(nullptr);
    return nlohmann::json{{"level", ObjectIdOrNull(data->CurrentLevelSO())},
                          {"skin", ObjectIdOrNull(data->CurrentSkinSO())},
                          {"ball", ObjectIdOrNull(data->CurrentBallSO())}};
  });
}

void RegisterDataComponents(engine::ComponentRegistry& registry) {
  registry.Register<DataManager>();
  engine::Engine* running = engine::Engine::TryGet();
  // Compares addresses: a registry that is not the running engine's own gets the component type
  // and nothing else.
  if (!running || &running->components() != &registry) return;
  RegisterDataAssets(running->assets());
  AddDataStateKeys(*running);
}

}  // namespace game
