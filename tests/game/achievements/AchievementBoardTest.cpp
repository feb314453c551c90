/*
 * Follows achievements from the controller to the screen: points and openings go in through
 * AchievementsLogic, the pop-up queues what was opened, and the board shows the progress in rows.
 * Most tests call CreateAchievements and then CreateData, because the board and pop-up pointers
 * are null before the first of these. They then step frames by hand and read texts, sizes, colours
 * and live children. The row tests need no controller and fill a single template instance through
 * SetData. Waits are counted in unscaled time, since the animations must run even when the game's
 * time stands still.
 */
#include "game/achievements/AchievementBoardLogic.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../gameplay/GameplayFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSetup.h"
#include "game/achievements/AchievementBoardButtonHelper.h"
#include "game/achievements/AchievementBoardGroupHelper.h"
#include "game/achievements/AchievementBoardHelper.h"
#include "game/achievements/AchievementsLogic.h"
#include "game/achievements/AchievementsShowOpenLogic.h"
#include "support/CaseNames.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// The picture is left unset, which the tests of rows and pop-ups without a picture rely on.
AchievementSO Definition(std::string id, std::int32_t pointToOpen, std::string name) {
  AchievementSO achievement;
  achievement.achievementID = std::move(id);
  achievement.pointToOpen = pointToOpen;
  achievement.languagesAchievement.nameEnglish = std::move(name);
  achievement.languagesAchievement.descriptionEnglish = "Do it";
  return achievement;
}

// The identifier has been moved into the group by the time the asset's name is built, so the name
// must read it from there and not from the parameter.
engine::Asset<AchievementGroupSO> Group(std::string id, std::string name, std::vector<AchievementSO> achievements) {
  auto group = std::make_shared<AchievementGroupSO>();
  group->groupID = std::move(id);
  group->languagesAchievementGroup.nameEnglish = std::move(name);
  group->achievements = std::move(achievements);
  return {"records/test/" + group->groupID, group};
}

/// The achievements controller as the managers build it: the shipped board and pop-up templates
/// as children of its object, over the shipped assets, with groups made here ("Alpha" with three
/// achievements, "Beta" with two), so nothing depends on how many the game ships.
class AchievementBoardTest : public testing::GameplayTest {
 protected:
  AchievementBoardTest() {
    engine.assets().SetRoots({TUMBLE_GENERATED_ASSET_DIR, TUMBLE_SOURCE_ASSET_DIR});
    RegisterGame(engine);
    ui = &engine::AddUiSubsystems(engine);
    // The pointer tests aim at (960, 540), the centre of this size.
    ui->SetScreenSize({1920, 1080});
    engine.input().SetMouseActsAsTouch(false);
  }
  // Resets the scene while the engine is still whole, since the base fixture's members are
  // destroyed only after this body has run.
  ~AchievementBoardTest() override { engine.scenes().ResetActive("Empty"); }

  // The targets differ so that each row's text can be told apart: with two points on A3 and A2
  // opened, the rows read 0/10, 1/1 and 2/3.
  static std::vector<engine::Asset<AchievementGroupSO>> TwoGroups() {
    return {Group("Alpha", "Alpha",
                  {Definition("A1", 10, "First"), Definition("A2", 1, "Second"), Definition("A3", 3, "Third")}),
            Group("Beta", "Beta", {Definition("B1", 2, "Fourth"), Definition("B2", 5, "Fifth")})};
  }

  // The object stays inactive until the groups and both references are in place, so the controller
  // wakes with everything set. Activating it earlier would let it start with an empty list and no
  // board or pop-up. A template that fails to load leaves its reference unset, and the checks at
  // the end report it.
  AchievementsLogic* CreateAchievements(std::vector<engine::Asset<AchievementGroupSO>> groups = TwoGroups()) {
    engine::GameObject* object = scene().CreateObjectInactive("AchievementsLogic");
    auto* logic = object->AddComponent<AchievementsLogic>();
    logic->achievementsGroupsSO = std::move(groups);
    engine::GameObject* boardRoot = Instantiate("templates/achievements/board", object);
    engine::GameObject* popupRoot = Instantiate("templates/achievements/popup", object);
    if (boardRoot)
      logic->achievementBoardLogic =
          boardRoot->transform().Find("Board")->gameObject().GetComponent<AchievementBoardLogic>();
    if (popupRoot)
      logic->achievementsShow =
          popupRoot->transform().Find("Popup")->gameObject().GetComponent<AchievementsShowOpenLogic>();
    object->SetActive(true);
    board = logic->AchievementBoard();
    popup = logic->achievementsShow.get();
    EXPECT_NE(board, nullptr);
    EXPECT_NE(popup, nullptr);
    return logic;
  }

  // A failed load is recorded as a test failure and gives null, so callers have to check the
  // result before they use it. Without a parent the new object has no transform above it.
  engine::GameObject* Instantiate(const std::string& name, engine::GameObject* parent = nullptr) {
    auto asset = engine.assets().Load<engine::Template>(name);
    EXPECT_TRUE(asset.ok()) << (asset.ok() ? "" : asset.error());
    if (!asset.ok()) return nullptr;
    return engine::Instantiate(*asset.value(), parent ? &parent->transform() : nullptr);
  }

  /// Objects under the content rectangle that are not on their way out.
  static std::vector<std::string> LiveChildren(const engine::RectTransform& content) {
    std::vector<std::string> names;
    for (engine::Transform* child : content.transform().children()) {
      // An object marked for destruction can still be among the children. Without this check, rows
      // on their way out would be counted beside the ones that replace them.
      if (!child->gameObject().destroying()) names.push_back(child->gameObject().name());
    }
    return names;
  }
  std::vector<std::string> Rows() const { return LiveChildren(*board->rectContentAchievements); }

  // Walks up the parents and puts each name in front, giving the path from the root that the
  // interface system looks elements up by.
  std::string Path(engine::GameObject& object) const {
    std::string path = object.name();
    for (engine::Transform* t = object.transform().parent(); t; t = t->parent())
      path = t->gameObject().name() + "/" + path;
    return path;
  }

  // The layout is brought up to date first, so that the centre belongs to the current positions.
  // Press and release go into separate frames, as a real click does. A failed assertion leaves
  // only this helper, and the calling test carries on.
  void Click(engine::GameObject& object) {
    ui->Layout();
    const auto centre = ui->ElementScreenCenter(Path(object));
    ASSERT_TRUE(centre.has_value()) << Path(object) << " is not laid out";
    engine.input().QueuePointerMove(*centre);
    engine.input().QueueMouseButton(0, true, *centre);
    Step();
    engine.input().QueueMouseButton(0, false, *centre);
    Step();
  }

  /// Unscaled seconds of 0.02 s frames.
  void Seconds(double seconds) { Step(static_cast<int>(seconds / 0.02 + 0.5), 0.02); }

  engine::UiSystem* ui = nullptr;
  AchievementBoardLogic* board = nullptr;
  AchievementsShowOpenLogic* popup = nullptr;
};

TEST_F(AchievementBoardTest, OpeningTwiceLeavesOneSetOfButtonsAndRowsSizedToTheirHeightsAndTheBoardOpen) {
  CreateAchievements();
  CreateData();
  board->OpenBoard();
  Step();
  // This opening comes one frame after the first, while the board is still growing. It must
  // replace the buttons and rows instead of adding a second set, and must not act as a toggle that
  // shuts the board.
  board->OpenBoard();
  Seconds(0.5);

  EXPECT_TRUE(board->isOpen());
  EXPECT_EQ(LiveChildren(*board->rectContentGroups), (std::vector<std::string>{"Group_Alpha", "Group_Beta"}));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Achievement_A1", "Achievement_A2", "Achievement_A3"}))
      << "the first group is shown on every opening";
  ASSERT_EQ(board->groupButtons().size(), 2u);
  ASSERT_EQ(board->achievementRows().size(), 3u);
  const float groupHeight = LayoutHeight(*board->groupButtons()[0]);
  const float rowHeight = LayoutHeight(*board->achievementRows()[0]);
  EXPECT_GT(groupHeight, 0.0f);
  EXPECT_GT(rowHeight, 0.0f);
  // The content is exactly as high as its entries together, two buttons here and three rows below,
  // with no gap or padding added.
  EXPECT_FLOAT_EQ(board->rectContentGroups->sizeDelta().y, 2 * groupHeight);
  EXPECT_FLOAT_EQ(board->rectContentAchievements->sizeDelta().y, 3 * rowHeight);
  EXPECT_EQ(board->textNameGroup->text, "Alpha");
  const auto* first = board->achievementRows()[0]->GetComponent<AchievementBoardHelper>();
  EXPECT_EQ(first->nameAchievement->text, "First");
  EXPECT_EQ(first->descriptionAchievement->text, "Do it");
  EXPECT_EQ(first->textProgress->text, "0/10");
}

TEST_F(AchievementBoardTest, ClickingAGroupButtonLogsClickAndReplacesTheRowsAndTheGroupName) {
  CreateAchievements();
  CreateData();
  board->OpenBoard();
  Seconds(0.5);
  LogCapture log;
  Click(*board->groupButtons()[1]);

  // The whole list is compared, so a second line at this level during the click would fail the
  // test as well.
  EXPECT_EQ(log.Texts(LogLevel::Info), std::vector<std::string>{"Click"});
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Achievement_B1", "Achievement_B2"}));
  EXPECT_EQ(board->textNameGroup->text, "Beta");
  // The height has to shrink from three rows to two along with the list.
  EXPECT_FLOAT_EQ(board->rectContentAchievements->sizeDelta().y, 2 * LayoutHeight(*board->achievementRows()[0]));
  const auto* alpha = board->groupButtons()[0]->GetComponent<AchievementBoardGroupHelper>();
  const auto* beta = board->groupButtons()[1]->GetComponent<AchievementBoardGroupHelper>();
  EXPECT_EQ(beta->background->color, beta->colorChosen);
  EXPECT_EQ(alpha->background->color, alpha->colorIdle);
  // If both colours were equal, the two checks above would pass without showing which group is
  // chosen.
  EXPECT_NE(alpha->colorIdle, alpha->colorChosen);
  EXPECT_TRUE(board->isOpen()) << "choosing a group leaves the board as it was";
}

// Closing happens in two stages: isOpen turns false at once, while the buttons and rows live on
// until the shrinking animation ends and destroys them. Code that needs the lists gone has to wait
// for that end.
TEST_F(AchievementBoardTest, ClosingHidesTheBoardThenItsAnimationDestroysTheRowsAndTheClosedBoardTakesNoPointer) {
  CreateAchievements();
  CreateData();
  ui->Layout();
  const glm::vec2 centre(960, 540);
  EXPECT_EQ(ui->RaycastTop(centre), nullptr) << "a closed board lets taps through to the game";

  board->OpenBoard();
  Seconds(0.5);
  // Without this check the last raycast would prove nothing, since a board that never took the
  // pointer would pass it too.
  ASSERT_NE(ui->RaycastTop(centre), nullptr) << "an open board takes the pointer";
  board->CloseBoard();
  Step(1, 0.02);
  EXPECT_FALSE(board->isOpen());
  EXPECT_EQ(Rows().size(), 3u) << "the lists stay while the board shrinks away";
  Seconds(0.5);
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(board->groupButtons().empty());
  EXPECT_TRUE(board->achievementRows().empty());
  ui->Layout();
  EXPECT_EQ(ui->RaycastTop(centre), nullptr);

  // Opened again halfway through closing, it grows back with its rows.
  board->OpenBoard();
  Seconds(0.5);
  board->CloseBoard();
  // Five frames are 0.1 s, so the closing animation is still under way when the board is opened
  // again. Its end must not destroy the rows that the new opening shows.
  Step(5, 0.02);
  board->OpenBoard();
  Seconds(0.5);
  EXPECT_TRUE(board->isOpen());
  EXPECT_EQ(Rows().size(), 3u);
}

TEST_F(AchievementBoardTest, TheBoardOpensAndClosesWhileAnAdvertisementHoldsTheGame) {
  CreateAchievements();
  CreateData();
  // At a scale of zero an animation on scaled time would never move, and the rows, which are
  // destroyed at the end of closing, would stay for good.
  engine.time().SetTimeScale(0.0f);
  board->OpenBoard();
  Seconds(0.5);
  EXPECT_NEAR(board->transform().localScale().x, 1.0f, 0.01f) << "grown in on unscaled time";
  board->CloseBoard();
  Seconds(0.5);
  EXPECT_NEAR(board->transform().localScale().x, 0.0f, 0.01f);
  EXPECT_TRUE(Rows().empty()) << "the closing animation reached its end";
}

TEST_F(AchievementBoardTest, ABoardWithoutGroupsOpensEmpty) {
  AchievementsLogic* logic = CreateAchievements();
  CreateData();
  board->OpenBoard();
  Seconds(0.5);
  ASSERT_EQ(Rows().size(), 3u);

  // The groups are gone by the next opening: the old rows must not stay behind.
  logic->achievementsGroupsSO.clear();
  // The board is still open here, so this opening has to clear the lists by itself, with no
  // closing animation before it. The group name and both content heights must be reset too, or
  // "Alpha" and the old scroll length would remain.
  board->OpenBoard();
  Seconds(0.5);
  EXPECT_TRUE(board->isOpen());
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(LiveChildren(*board->rectContentGroups).empty());
  EXPECT_EQ(board->textNameGroup->text, "");
  EXPECT_FLOAT_EQ(board->rectContentGroups->sizeDelta().y, 0.0f);
  EXPECT_FLOAT_EQ(board->rectContentAchievements->sizeDelta().y, 0.0f);
}

TEST_F(AchievementBoardTest, TheBoardButtonOpensAndClosesTheControllersBoardFromAnotherScene) {
  CreateAchievements();
  CreateData();
  // A scene's own interface, as the level's HUD or the menu holds the button.
  engine::GameObject* hud = scene().CreateObject("Hud");
  hud->AddComponent<engine::RectTransform>();
  hud->AddComponent<engine::Canvas>();
  // Nothing here links the button to the board, so it has to find the controller's board by
  // itself.
  engine::GameObject* button = Instantiate("templates/achievements/board_button", hud);
  ASSERT_NE(button, nullptr);
  Step();
  Click(*button);
  Seconds(0.5);
  EXPECT_TRUE(board->isOpen());
  EXPECT_EQ(Rows().size(), 3u);

  // The close button belongs to the board's own template, so this click takes a different way to
  // the board than the one that opened it.
  engine::GameObject* close = &board->transform().Find("Window/Close")->gameObject();
  Click(*close);
  Seconds(0.5);
  EXPECT_FALSE(board->isOpen());
}

// CreateAchievements is not called, so there is no controller to find. Comparing the whole list of
// warnings also demands that exactly one is logged.
TEST_F(AchievementBoardTest, ABoardButtonWithoutAControllerWarnsAndDoesNothingElse) {
  engine::GameObject* button = Instantiate("templates/achievements/board_button");
  ASSERT_NE(button, nullptr);
  Step();
  LogCapture log;
  button->GetComponent<AchievementBoardButtonHelper>()->Open();
  EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{"No achievement board to open or close"});
}

TEST_F(AchievementBoardTest, AnOpenedAchievementShowsThePopUpAndTheBoardListsItAsDone) {
  AchievementsLogic* logic = CreateAchievements();
  CreateData();
  // Two of three points leave A3 short of its target, so only A2 may enter the pop-up's queue.
  logic->AddPoint("A3", 2);
  logic->OpenAchievement("A2");
  logic->TrySave();
  Step();
  ASSERT_EQ(popup->queue().size(), 1u);
  EXPECT_EQ(popup->queue()[0].achievementID, "A2");
  EXPECT_EQ(popup->nameAchievementText->text, "Second");

  board->OpenBoard();
  Seconds(0.5);
  std::vector<std::pair<std::string, bool>> shown;
  for (const auto& row : board->achievementRows()) {
    const auto* helper = row->GetComponent<AchievementBoardHelper>();
    shown.emplace_back(helper->textProgress->text, helper->doneMark->activeSelf());
  }
  // The rows stand in the group's order, not in the order of progress. Opening A2 brings its count
  // to the target of 1, and A3 shows its two points without the done mark.
  EXPECT_EQ(shown, (std::vector<std::pair<std::string, bool>>{{"0/10", false}, {"1/1", true}, {"2/3", false}}));
}

struct ProgressCase {
  const char* name;
  std::int32_t points;
  std::int32_t pointToOpen;
  const char* text;
  float fill;
  bool done;
};

class AchievementRowTest : public AchievementBoardTest, public ::testing::WithParamInterface<ProgressCase> {};

// Points are held between -1 and the target before they are shown: 12 of 10 reads "10/10" and -50
// reads "-1/10". The bar never goes below empty, so -1 gives a fill of 0, and 3 of 10 gives 0.3. A
// target of zero or less has no fraction to show, so the row reads "Done" with a full bar whatever
// the points are.
TEST_P(AchievementRowTest, ARowShowsTheProgressLimitedToTheTarget) {
  const ProgressCase& c = GetParam();
  engine::GameObject* row = Instantiate("templates/achievements/achievement_row");
  ASSERT_NE(row, nullptr);
  auto* helper = row->GetComponent<AchievementBoardHelper>();
  helper->SetData(Definition("X", c.pointToOpen, "Name"), c.points);
  EXPECT_EQ(helper->textProgress->text, c.text);
  EXPECT_FLOAT_EQ(helper->imageProgress->fillAmount, c.fill);
  EXPECT_EQ(helper->doneMark->activeSelf(), c.done);
  EXPECT_EQ(helper->imageProgress->color, c.done ? helper->colorDone : helper->colorProgress);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AchievementRowTest,
    ::testing::Values(ProgressCase{"three of ten", 3, 10, "3/10", 0.3f, false},
                      ProgressCase{"none of ten", 0, 10, "0/10", 0.0f, false},
                      ProgressCase{"twelve of ten shows ten", 12, 10, "10/10", 1.0f, true},
                      ProgressCase{"exactly the target", 10, 10, "10/10", 1.0f, true},
                      ProgressCase{"no progress record", -1, 10, "-1/10", 0.0f, false},
                      ProgressCase{"below minus one shows minus one", -50, 10, "-1/10", 0.0f, false},
                      ProgressCase{"a target of 0 is done", 0, 0, "Done", 1.0f, true},
                      ProgressCase{"a target of 0 without a record is done", -1, 0, "Done", 1.0f, true},
                      ProgressCase{"a negative target is done", 4, -3, "Done", 1.0f, true}),
    testing_support::ByName{});

TEST_F(AchievementBoardTest, AnAchievementWithoutAPictureKeepsTheRowsOwnPicture) {
  engine::GameObject* row = Instantiate("templates/achievements/achievement_row");
  ASSERT_NE(row, nullptr);
  auto* helper = row->GetComponent<AchievementBoardHelper>();
  const engine::Asset<engine::Sprite> own = helper->imageAchievement->sprite;
  // The template must have a picture of its own, or the comparison below would hold between two
  // empty ones.
  ASSERT_TRUE(own);
  helper->SetData(Definition("X", 1, "Name"), 0);
  EXPECT_EQ(helper->imageAchievement->sprite, own);
  EXPECT_EQ(helper->nameAchievement->text, "Name");

  AchievementSO pictured = Definition("Y", 1, "Pictured");
  auto star = engine.assets().Load<engine::Sprite>("ui/icons/star");
  ASSERT_TRUE(star.ok());
  pictured.spriteAchievement = star.value();
  helper->SetData(pictured, 0);
  EXPECT_EQ(helper->imageAchievement->sprite, star.value());
}

// --- the unlock pop-up

TEST_F(AchievementBoardTest, ThreeAchievementsOpenedInOneFramePlayOneAfterAnotherInTheirOrder) {
  AchievementsLogic* logic = CreateAchievements();
  CreateData();
  LogCapture log;
  // The order of opening differs from the order in the groups, so the names collected below show
  // which of the two the queue follows.
  logic->OpenAchievement("B1");
  logic->OpenAchievement("A1");
  logic->OpenAchievement("A3");
  // The first name is read before any frame has run, so the pop-up must fill in its text during
  // the call that opens the achievement.
  std::vector<std::string> names{popup->nameAchievementText->text};
  std::vector<double> ends;
  double t = 0;
  // Three pop-ups of 3 s need 9 s. The limit of 12 s ends the loop if the queue gets stuck, and
  // the count of ends then fails.
  while (t < 12 && !(popup->queue().empty())) {
    const std::size_t before = popup->queue().size();
    Step(1, 0.02);
    t += 0.02;
    // The achievement being shown stays in the queue until its pop-up ends, so a shorter queue
    // marks an end. The next one starts within the same frame, which is why its name can be read
    // here; after the last one nothing is animated and no name is taken.
    if (popup->queue().size() < before) {
      ends.push_back(t);
      if (popup->animated()) names.push_back(popup->nameAchievementText->text);
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Fourth", "First", "Third"}));
  ASSERT_EQ(ends.size(), 3u);
  // Each plays its whole animation (3 s), ended by the animation's own event, not the timeout.
  EXPECT_NEAR(ends[0], 3.0, 0.05);
  EXPECT_NEAR(ends[1] - ends[0], 3.0, 0.05);
  EXPECT_NEAR(ends[2] - ends[1], 3.0, 0.05);
  EXPECT_FALSE(popup->animated());
  // An end by timeout logs a warning, so an empty list confirms that the animation's own event
  // ended all three.
  EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
  popup->EndAnimation();  // with an empty queue: nothing
  EXPECT_FALSE(popup->animated());
}

struct ScaleCase {
  const char* name;
  float timeScale;
};

class PopupTimeScaleTest : public AchievementBoardTest, public ::testing::WithParamInterface<ScaleCase> {};

// The checks at 2.9 s and 3.1 s enclose the animation's length of 3 s. The same number of unscaled
// frames runs in every case, so a pop-up on scaled time would still be showing at 0.2 and would
// never grow at 0.
TEST_P(PopupTimeScaleTest, APopUpLastsTheSameUnscaledTimeAtAnyTimeScale) {
  AchievementsLogic* logic = CreateAchievements();
  CreateData();
  engine.time().SetTimeScale(GetParam().timeScale);
  logic->OpenAchievement("A2");
  ASSERT_TRUE(popup->animated());
  Seconds(1.0);
  EXPECT_NEAR(popup->transform().localScale().x, 1.0f, 0.01f) << "fully grown after a second";
  Seconds(1.9);
  EXPECT_TRUE(popup->animated());
  Seconds(0.2);
  EXPECT_FALSE(popup->animated());
  EXPECT_TRUE(popup->queue().empty());
  EXPECT_NEAR(popup->transform().localScale().x, 0.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, PopupTimeScaleTest,
                         ::testing::Values(ScaleCase{"full speed", 1.0f}, ScaleCase{"slow motion at 0.2", 0.2f},
                                           ScaleCase{"paused for an advertisement", 0.0f}),
                         testing_support::ByName{});

class PopupStallTest : public AchievementBoardTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(PopupStallTest, APopUpWhoseAnimationEventNeverComesEndsAfterItsTimeoutInUnscaledTime) {
  AchievementsLogic* logic = CreateAchievements();
  CreateData();
  engine.time().SetTimeScale(GetParam().timeScale);
  // An animator switched off never reaches the end event.
  popup->GetComponent<engine::Animator>()->SetEnabled(false);
  LogCapture log;
  logic->OpenAchievement("A1");
  logic->OpenAchievement("A2");
  // Stops 0.1 s short of the timeout; the next wait of 0.2 s then passes it by 0.1 s. Reading the
  // limit from the component keeps the test right if the limit changes.
  Seconds(popup->endTimeout - 0.1);
  ASSERT_EQ(popup->queue().size(), 2u) << "still waiting for the event";
  EXPECT_EQ(popup->nameAchievementText->text, "First");
  Seconds(0.2);
  ASSERT_EQ(popup->queue().size(), 1u) << "the queue went on without the event";
  EXPECT_TRUE(popup->animated());
  EXPECT_EQ(popup->nameAchievementText->text, "Second");
  // Only the first pop-up has timed out by now, so there is one warning and it names A1.
  EXPECT_EQ(log.Texts(LogLevel::Warning),
            std::vector<std::string>{"Achievement pop-up ended without its animation event: A1"});
  // The second pop-up began about 0.1 s ago with a full timeout of its own, so one more whole
  // timeout is enough to end it.
  Seconds(popup->endTimeout);
  EXPECT_TRUE(popup->queue().empty());
  EXPECT_FALSE(popup->animated());
}

INSTANTIATE_TEST_SUITE_P(Cases, PopupStallTest,
                         ::testing::Values(ScaleCase{"full speed", 1.0f},
                                           ScaleCase{"paused for an advertisement", 0.0f}),
                         testing_support::ByName{});

TEST_F(AchievementBoardTest, APopUpEndedByItsTimeoutIsNotCutShortByTheLateEventOfTheOneBefore) {
  AchievementsLogic* logic = CreateAchievements();
  CreateData();
  // Played at half speed, the 3 s animation outlasts the 5 s timeout: its event would come at 6 s.
  popup->GetComponent<engine::Animator>()->speed = 0.5f;
  logic->OpenAchievement("A1");
  logic->OpenAchievement("A2");
  // The first pop-up has been ended by its timeout at 5 s, and the second has been showing for
  // about 0.1 s.
  Seconds(5.1);
  ASSERT_EQ(popup->queue().size(), 1u);
  EXPECT_EQ(popup->nameAchievementText->text, "Second");
  // At 7.1 s the moment of the first pop-up's event, 6 s, has passed. The second one's own timeout
  // is not due until about 10 s, so an end before this point could only come from the event of the
  // one before.
  Seconds(2.0);
  EXPECT_TRUE(popup->animated()) << "the second pop-up still shows at 7 s";
  EXPECT_EQ(popup->queue().size(), 1u);
}

TEST_F(AchievementBoardTest, AnAchievementWithoutAPictureKeepsThePopUpsOwnPicture) {
  AchievementsLogic* logic = CreateAchievements();
  CreateData();
  const engine::Asset<engine::Sprite> own = popup->imageAchievement->sprite;
  // As with the row, an empty picture in the template would make the comparison below meaningless.
  ASSERT_TRUE(own);
  logic->OpenAchievement("A2");
  EXPECT_EQ(popup->imageAchievement->sprite, own);
  EXPECT_EQ(popup->nameAchievementText->text, "Second");
}

}  // namespace
}  // namespace game
