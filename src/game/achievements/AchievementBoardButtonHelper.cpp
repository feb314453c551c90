/*
 * Passes a control's open or close request on to the achievement board. The board is looked up on
 * each call and not stored, so this helper holds no pointer to it between clicks.
 */
#include "game/achievements/AchievementBoardButtonHelper.h"

#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "game/achievements/AchievementBoardLogic.h"
#include "game/achievements/AchievementsLogic.h"

namespace game {
namespace {

// Null when either the controller or its board is absent; the callers then do nothing more.
AchievementBoardLogic* Board() {
  AchievementsLogic* achievements = AchievementsLogic::Instance();
  AchievementBoardLogic* board = achievements ? achievements->AchievementBoard() : nullptr;
  if (!board) engine::Log::Warning("No achievement board to open or close");
  return board;
}

}  // namespace

void AchievementBoardButtonHelper::Open() {
  if (AchievementBoardLogic* board = Board()) board->OpenBoard();
}

void AchievementBoardButtonHelper::Close() {
  if (AchievementBoardLogic* board = Board()) board->CloseBoard();
}

// These strings are what a button's binding refers to, so renaming one breaks the bindings that
// use it.
void AchievementBoardButtonHelper::ReflectOperations(engine::Operations& ops) {
  ops("Open", &AchievementBoardButtonHelper::Open)("Close", &AchievementBoardButtonHelper::Close);
}

}  // namespace game
