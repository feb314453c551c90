/*
 * Builds the achievement board from templates: a column of group buttons and the rows of the
 * chosen group. OpenBoard rebuilds the buttons through SetGroups, which chooses the first group,
 * and ChooseGroupAchievements then rebuilds the rows and marks the button. Whether the board
 * counts as open is kept solely in the animator's "Open" flag. Closing has two steps: CloseBoard
 * clears that flag, and CloseBoardAction destroys the items.
 */
#include "game/achievements/AchievementBoardLogic.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "game/achievements/AchievementBoardGroupHelper.h"
#include "game/achievements/AchievementBoardHelper.h"
#include "game/achievements/AchievementsLogic.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizationText.h"

namespace game {

void AchievementBoardLogic::Reflect(engine::Fields& f) {
  f("parentButtonGroups", parentButtonGroups)("buttonGroupPrefab", buttonGroupPrefab)(
      "rectContentGroups", rectContentGroups)("parentAchievement", parentAchievement)(
      "achievementPrefab", achievementPrefab)("rectContentAchievements", rectContentAchievements)("textNameGroup",
                                                                                                  textNameGroup);
}

void AchievementBoardLogic::Awake() {
  _animator = GetComponent<engine::Animator>();
  // The board may be opened while an advertisement holds the time scale at 0.
  if (_animator) _animator->unscaledTime = true;
}

// Paired with OnDisable: the event is static and not tied to this object, so a handler left in it
// would still be called while the board is disabled.
void AchievementBoardLogic::OnEnable() {
  LocalizationManager::SwitchLocalization.Add(this, &AchievementBoardLogic::Relabel);
}

void AchievementBoardLogic::OnDisable() {
  LocalizationManager::SwitchLocalization.Remove(this, &AchievementBoardLogic::Relabel);
}

void AchievementBoardLogic::Relabel() {
  if (!isOpen()) return;  // a closed board is built afresh when it opens
  // A copy, because SetGroups chooses the first group and overwrites _chosen; the player's choice
  // is put back afterwards.
  const engine::Asset<AchievementGroupSO> chosen = _chosen;
  const AchievementsLogic* achievements = AchievementsLogic::Instance();
  SetGroups(achievements ? achievements->AchievementsGroupsSO() : std::vector<engine::Asset<AchievementGroupSO>>{});
  if (chosen) ChooseGroupAchievements(chosen);
}

// Without an animator the board counts as closed, so Relabel skips it, though OpenBoard still
// fills it.
bool AchievementBoardLogic::isOpen() const { return _animator && _animator->GetBool("Open"); }

void AchievementBoardLogic::OpenBoard() {
  const AchievementsLogic* achievements = AchievementsLogic::Instance();
  // Rebuilt on each call, even if the board is already open, so the rows show current progress.
  // Without a controller the list is empty and so is the board.
  SetGroups(achievements ? achievements->AchievementsGroupsSO() : std::vector<engine::Asset<AchievementGroupSO>>{});
  if (_animator && !_animator->GetBool("Open")) _animator->SetBool("Open", true);
}

void AchievementBoardLogic::CloseBoard() {
  if (_animator && _animator->GetBool("Open")) _animator->SetBool("Open", false);
}

// Separate from CloseBoard so that the items can stay visible while the board closes. It is
// offered as an operation of its own to be called by name.
void AchievementBoardLogic::CloseBoardAction() {
  DeleteItems(_groupsObj);
  DeleteItems(_achievementsObj);
}

// Replaces the buttons, then chooses the first group that is set. The buttons must exist before
// that choice, because ChooseGroupAchievements marks the chosen one among them.
void AchievementBoardLogic::SetGroups(const std::vector<engine::Asset<AchievementGroupSO>>& groups) {
  DeleteItems(_groupsObj);
  float height = 0.0f;
  const engine::Asset<AchievementGroupSO>* first = nullptr;
  for (const auto& group : groups) {
    if (!group) continue;
    // Noted before the button is created, so the group's rows still appear if the button cannot be
    // made.
    if (!first) first = &group;
    engine::GameObject* button = CreateItem(buttonGroupPrefab, parentButtonGroups, "buttonGroupPrefab");
    // A missing template or parent would fail for every group alike; stopping here logs the error
    // once.
    if (!button) break;
    button->SetName("Group_" + group->groupID);
    if (auto* helper = button->GetComponent<AchievementBoardGroupHelper>()) helper->SetData(group, this);
    _groupsObj.emplace_back(button);
    // Plain sum of the button heights, with no spacing added: three buttons of 80 give a content
    // height of 240.
    height += LayoutHeight(*button);
  }
  SetContentHeight(rectContentGroups, height);
  if (first) {
    ChooseGroupAchievements(*first);
  } else {
    // Nothing to choose: an empty board rather than the rows of a group that is gone.
    DeleteItems(_achievementsObj);
    SetContentHeight(rectContentAchievements, 0.0f);
    if (textNameGroup) textNameGroup->text.clear();
  }
}

// Called by SetGroups, by Relabel and by a click on a group button. A null group leaves the rows
// empty and returns before the title and the button marks are touched.
void AchievementBoardLogic::ChooseGroupAchievements(const engine::Asset<AchievementGroupSO>& group) {
  DeleteItems(_achievementsObj);
  _chosen = group;
  if (!group) return;
  const AchievementsLogic* achievements = AchievementsLogic::Instance();
  float height = 0.0f;
  for (const AchievementSO& achievement : group->achievements) {
    engine::GameObject* row = CreateItem(achievementPrefab, parentAchievement, "achievementPrefab");
    if (!row) break;
    row->SetName("Achievement_" + achievement.achievementID);
    // −1 stands for no progress and is what a row gets without a controller; it shows as
    // "-1/target" with an empty bar.
    const std::int32_t points = achievements ? achievements->GetCurrentProgressPoint(achievement.achievementID) : -1;
    if (auto* helper = row->GetComponent<AchievementBoardHelper>()) helper->SetData(achievement, points);
    _achievementsObj.emplace_back(row);
    height += LayoutHeight(*row);
  }
  SetContentHeight(rectContentAchievements, height);
  if (textNameGroup) ShowLocalized(*textNameGroup, group->GetName());
  // Visits all the buttons, so the one chosen before goes back to its idle colour in the same
  // pass.
  for (const auto& button : _groupsObj) {
    if (!button) continue;
    if (auto* helper = button->GetComponent<AchievementBoardGroupHelper>()) helper->SetChosen(helper->group() == group);
  }
}

engine::GameObject* AchievementBoardLogic::CreateItem(const engine::Asset<engine::Template>& prefab,
                                                      const engine::Ref<engine::GameObject>& parent,
                                                      const char* setting) {
  // The message names what is lacking: "without achievementPrefab" if the template is unset,
  // "without a parent for achievementPrefab" if only the parent is.
  if (!prefab || !parent) {
    engine::Log::Error(std::string("Achievement board without ") + (prefab ? "a parent for " : "") + setting);
    return nullptr;
  }
  return engine::Instantiate(*prefab, &parent->transform());
}

void AchievementBoardLogic::DeleteItems(std::vector<engine::Ref<engine::GameObject>>& items) {
  if (items.empty()) return;
  for (const auto& item : items) {
    // An item that is already gone tests false and is skipped.
    if (item) engine::Destroy(item.get());
  }
  items = {};
}

void AchievementBoardLogic::SetContentHeight(const engine::Ref<engine::RectTransform>& content, float height) {
  // Changes the height only; the width stays as the template laid it out.
  if (content) content->SetSizeDelta({content->sizeDelta().x, height});
}

void AchievementBoardLogic::ReflectOperations(engine::Operations& ops) {
  ops("OpenBoard", &AchievementBoardLogic::OpenBoard)("CloseBoard", &AchievementBoardLogic::CloseBoard)(
      "CloseBoardAction", &AchievementBoardLogic::CloseBoardAction);
}

// An item without a RectTransform adds nothing to the content height.
float LayoutHeight(const engine::GameObject& item) {
  const auto* rect = item.GetComponent<engine::RectTransform>();
  return rect ? rect->sizeDelta().y : 0.0f;
}

}  // namespace game
