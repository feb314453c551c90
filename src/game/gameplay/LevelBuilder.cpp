/*
 * Puts the chosen level's template under this object in Awake and reports the level as played,
 * then restores the game speed in Start.
 */
#include "game/gameplay/LevelBuilder.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "game/GameSpeed.h"
#include "game/data/DataManager.h"
#include "game/gameplay/AchievementReports.h"

namespace game {

void LevelBuilder::Awake() {
  DataManager* data = DataManager::Instance();
  const auto level = data ? data->CurrentLevelSO() : engine::Asset<LevelSO>{};
  // Without a level or its template the scene goes on empty, and no play is reported.
  if (!level || !level->prefabLevel) {
    engine::Log::Warning("LevelBuilder: no level to place");
    return;
  }
  // Placed at the builder's origin before it awakes, keeping the template's rotation and scale.
  const engine::Transform& root = level->prefabLevel->root().transform();
  // The builder's rotation is applied on top of the template's own, so turning the builder turns
  // the whole level.
  engine::Instantiate(*level->prefabLevel, transform().position(), transform().rotation() * root.localRotation(),
                      &transform());
  achievement_reports::LevelPlayed(level->objectID);
}

void LevelBuilder::Start() { RestoreFullSpeed(); }

}  // namespace game
