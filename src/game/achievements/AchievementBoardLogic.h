#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/achievements/AchievementGroupSO.h"

namespace game {

/// The achievement board: a list of the achievement groups and, beside it, the achievements of
/// the chosen group, each row with its picture, name, description, progress text and bar. The
/// Animator's boolean "Open" shows and hides it; the end of the closing animation calls
/// `CloseBoardAction`, which destroys the rows.
///
/// Both lists are rebuilt from the achievements controller on every opening and every group
/// choice, so what it shows is current at those moments, not refreshed while it stays open. The
/// content rectangles are sized to the sum of the rows' own heights, so the layout groups under
/// them carry no spacing: the row templates keep their margins inside.
///
/// Lives with the achievements controller (a child of its object), so it survives scene loads;
/// its animation runs on unscaled time, so it opens under a pause too.
class AchievementBoardLogic : public engine::Behaviour {
  TUMBLE_COMPONENT(AchievementBoardLogic)

 public:
  // --- designer settings
  engine::Ref<engine::GameObject> parentButtonGroups;
  /// Carries a Button, an AchievementBoardGroupHelper and a RectTransform of fixed height.
  engine::Asset<engine::Template> buttonGroupPrefab;
  engine::Ref<engine::RectTransform> rectContentGroups;
  engine::Ref<engine::GameObject> parentAchievement;
  /// Carries an AchievementBoardHelper and a RectTransform of fixed height.
  engine::Asset<engine::Template> achievementPrefab;
  engine::Ref<engine::RectTransform> rectContentAchievements;
  engine::Ref<engine::Text> textNameGroup;

  void Reflect(engine::Fields& f) override;

  /// Rebuilds both lists from the controller's groups, then shows the board (an open board is
  /// rebuilt but not animated again). Without groups it opens empty.
  void OpenBoard();
  void CloseBoard();
  /// Destroys every group button and row.
  void CloseBoardAction();
  /// Builds the group list and shows the first group; an empty list leaves the board empty.
  void SetGroups(const std::vector<engine::Asset<AchievementGroupSO>>& achievementGroupsSO);
  /// Builds the rows of one group and shows its name.
  void ChooseGroupAchievements(const engine::Asset<AchievementGroupSO>& achievementGroupSO);

  bool isOpen() const;
  const std::vector<engine::Ref<engine::GameObject>>& groupButtons() const { return _groupsObj; }
  const std::vector<engine::Ref<engine::GameObject>>& achievementRows() const { return _achievementsObj; }

  void Awake() override;
  /// An open board is rebuilt in the new language when the language changes.
  void OnEnable() override;
  void OnDisable() override;
  void ReflectOperations(engine::Operations& ops) override;

 private:
  void Relabel();
  /// Copies `prefab` into `parent`; null (with one error line) when either is missing.
  engine::GameObject* CreateItem(const engine::Asset<engine::Template>& prefab,
                                 const engine::Ref<engine::GameObject>& parent, const char* setting);
  static void DeleteItems(std::vector<engine::Ref<engine::GameObject>>& items);
  static void SetContentHeight(const engine::Ref<engine::RectTransform>& content, float height);

  std::vector<engine::Ref<engine::GameObject>> _groupsObj;
  std::vector<engine::Ref<engine::GameObject>> _achievementsObj;
  engine::Ref<engine::Animator> _animator;
  engine::Asset<AchievementGroupSO> _chosen;
};

/// The height a list item takes in its list: its RectTransform's height.
float LayoutHeight(const engine::GameObject& item);

}  // namespace game
