/*
 * Tests the menu that lists levels, skins and balls, opens those the score reaches, and remembers
 * the player's choice. A test usually writes a save or a preference, calls Data() to load it and
 * Menu() to build the tiles, then reads tiles, stored preferences and saves back through the
 * static helpers. Saves, preferences and the DataLoaded event are shared state outside the
 * fixture, so the order of these calls decides what is loaded and counted. A save raises
 * DataLoaded, and the menu answers it with a rebuild that replaces its tiles, so tests look a tile
 * up again after a change.
 */
#include "game/menu/MainMenuLogic.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "../gameplay/GameplayFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSetup.h"
#include "game/achievements/AchievementsLogic.h"
#include "game/data/JsonSaves.h"
#include "game/data/PreferenceKeys.h"
#include "game/flow/SceneTransition.h"
#include "game/menu/MainMenuObjectHelper.h"
#include "game/menu/SetCurrentSkinImage.h"
#include "support/CaseNames.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// One catalogue line, copied by Records() into a real record. A cost of 0 is free, a positive cost
// is reached by score, and -1 marks an object that no score opens.
struct Entry {
  const char* id;
  std::int32_t cost;
  bool hide = false;
};

// A small catalogue of every kind of object: free ones, ones with a cost, one no score opens, and
// hidden ones.
const std::vector<Entry> kLevels = {{"Level_1", 0}, {"Level_2", 100}, {"Level_3", 250}, {"Level_Secret", -1, true}};
// Costs repeat across the lists on purpose of the checks: a score of 100 opens both Level_2 and
// Skin_2, and 250 adds Level_3 and Ball_2. Skin_Gift costs -1 without being hidden, so it is
// listed as locked, unlike Level_Secret.
const std::vector<Entry> kSkins = {{"Skin_1", 0}, {"Skin_2", 100}, {"Skin_Gift", -1}};
// Ball_Hidden is hidden but has a real cost, so a score of 400 must both open it and make it
// appear.
const std::vector<Entry> kBalls = {{"Ball_1", 0}, {"Ball_2", 250}, {"Ball_Hidden", 400, true}};

/// The menu in a world of its own: the shipped tile templates under three lists, three tab
/// buttons, a data manager with the catalogue above, the interface laid out at 1920x1080.
class MainMenuTest : public testing::GameplayTest {
 protected:
  MainMenuTest() {
    engine.assets().SetRoots({TUMBLE_GENERATED_ASSET_DIR, TUMBLE_SOURCE_ASSET_DIR});
    RegisterGame(engine);
    ui = &engine::AddUiSubsystems(engine);
    ui->SetScreenSize({1920, 1080});
    // Click() queues mouse events, and the tests want them handled as a mouse rather than turned
    // into touches.
    engine.input().SetMouseActsAsTouch(false);
    // One material is shared by all skin records, so the texture it carries tells which skin was
    // put on last. It must exist before Data(), because Records() copies the pointer.
    material = std::make_shared<engine::Material>();
  }
  ~MainMenuTest() override {
    // DataLoaded is static and outlives the fixture, while the handler from CountSaves() captures
    // this. Without the removal, a save in a later test would call into a destroyed object.
    DataManager::DataLoaded.RemoveAll(this);
    // A destructor body runs before the members and the base class go, so the scene is replaced
    // while the engine and the material still exist.
    engine.scenes().ResetActive("Empty");
  }

  // Builds one shared record per entry, in catalogue order. Tests rely on that order when they use
  // skinsSO[1] for Skin_2 or expect Level_Secret last.
  template <class Record>
  std::vector<engine::Asset<Record>> Records(const std::vector<Entry>& entries) {
    std::vector<engine::Asset<Record>> records;
    for (const Entry& e : entries) {
      auto record = std::make_shared<Record>();
      record->objectID = e.id;
      record->costToOpen = e.cost;
      record->hideBeforeOpen = e.hide;
      // Level records get no sprite, and the test of a tile without a picture depends on that.
      if constexpr (!std::is_same_v<Record, LevelSO>) record->sprite = Sprite("ui/icons/star");
      // The condition depends on the template parameter, so this block is not instantiated for
      // levels and balls, and their types need no material or texture fields.
      if constexpr (std::is_same_v<Record, SkinSO>) {
        record->materialSkin = {"materials/test", material};
        // The record is pushed only afterwards, so records.size() is its own index: red is 0.0 for
        // Skin_1, 0.1 for Skin_2 and 0.2 for Skin_Gift. Tests compare the texture pointers, not
        // the colours.
        record->textureSkin = {
            std::string("textures/") + e.id,
            engine::Texture::Solid(glm::vec4(0.1f * static_cast<float>(records.size()), 0.5f, 0.5f, 1.0f))};
      }
      records.push_back({std::string("records/test/") + e.id, record});
    }
    return records;
  }

  // Uses EXPECT because ASSERT returns without a value and cannot stand in a function that returns
  // one. A failed load is recorded and yields an empty asset.
  engine::Asset<engine::Sprite> Sprite(const std::string& name) {
    auto sprite = engine.assets().Load<engine::Sprite>(name);
    EXPECT_TRUE(sprite.ok()) << name;
    return sprite.ok() ? sprite.value() : engine::Asset<engine::Sprite>{};
  }

  /// The data manager, loading what is saved; `defaultBall` names the default ball.
  DataManager* Data(const std::string& defaultBall = "Ball_1") {
    // The object stays inactive until its catalogue and defaults are filled in; activating it at
    // the end makes the manager load the save. A save meant for a test must therefore be written
    // before this call.
    engine::GameObject* object = scene().CreateObjectInactive("Data");
    auto* data = object->AddComponent<DataManager>();
    data->levelsSO = Records<LevelSO>(kLevels);
    data->defaultLevel = data->levelsSO[0];
    data->skinsSO = Records<SkinSO>(kSkins);
    data->defaultSkin = data->skinsSO[0];
    data->ballsSO = Records<BallSO>(kBalls);
    for (const auto& ball : data->ballsSO) {
      // An id that matches no ball leaves defaultBall unset, without a failure.
      if (ball->objectID == defaultBall) data->defaultBall = ball;
    }
    object->SetActive(true);
    return data;
  }

  // Call it before Data(), which reads this save. With the default empty list even the free
  // objects count as not yet opened, so the first menu build has something to open and save.
  static void SaveBeforeStart(std::int32_t score, std::vector<std::string> opened = {}) {
    JsonSaves record;
    record.score = score;
    record.openedMenuObjects = std::move(opened);
    DataSaver::SaveData(record, DataManager::kSaveName);
  }

  engine::Button* TabButton(engine::GameObject& menu, const std::string& name) {
    engine::GameObject* object = scene().CreateObject(name, &menu.transform());
    object->AddComponent<engine::RectTransform>();
    object->AddComponent<engine::Image>();
    return object->AddComponent<engine::Button>();
  }
  // Makes a panel with a child named Content, where the tiles go. Menu() finds that child by name,
  // and one test counts the tiles under the path Menu/Levels/Content, so the names must stay in
  // step.
  engine::GameObject* List(engine::GameObject& menu, const std::string& name) {
    engine::GameObject* panel = scene().CreateObject(name, &menu.transform());
    auto* rect = panel->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    engine::GameObject* content = scene().CreateObject("Content", &panel->transform());
    auto* contentRect = content->AddComponent<engine::RectTransform>();
    contentRect->SetAnchorMin({0, 0});
    contentRect->SetAnchorMax({1, 1});
    contentRect->SetSizeDelta({0, 0});
    // The grid gives each tile a cell of its own, so the centre that Click() aims at belongs to
    // one tile only.
    auto* grid = content->AddComponent<engine::GridLayoutGroup>();
    grid->SetCellSize({210, 206});
    return panel;
  }
  engine::Asset<engine::Template> Tile(const std::string& name) {
    auto tile = engine.assets().Load<engine::Template>(name);
    EXPECT_TRUE(tile.ok()) << (tile.ok() ? "" : tile.error());
    return tile.ok() ? tile.value() : engine::Asset<engine::Template>{};
  }

  /// `configure` sets anything more before the menu awakes.
  MainMenuLogic* Menu(const std::function<void(MainMenuLogic&)>& configure = {}) {
    // Kept inactive while the references are wired, since the menu may build its tiles as soon as
    // it is activated.
    engine::GameObject* menu = scene().CreateObjectInactive("Menu");
    menu->AddComponent<engine::RectTransform>();
    menu->AddComponent<engine::Canvas>();
    auto* logic = menu->AddComponent<MainMenuLogic>();
    logic->textScore = scene().CreateObject("Score", &menu->transform())->AddComponent<engine::Text>();
    logic->levelsButton = TabButton(*menu, "LevelsTab");
    logic->skinsButton = TabButton(*menu, "SkinsTab");
    logic->ballsButton = TabButton(*menu, "BallsTab");
    logic->levelsPanel = List(*menu, "Levels");
    logic->skinsPanel = List(*menu, "Skins");
    logic->ballsPanel = List(*menu, "Balls");
    // The result of Find is dereferenced unchecked, so List() must have made Content by now.
    logic->parentLevels = &logic->levelsPanel->transform().Find("Content")->gameObject();
    logic->parentSkins = &logic->skinsPanel->transform().Find("Content")->gameObject();
    logic->parentBalls = &logic->ballsPanel->transform().Find("Content")->gameObject();
    // Levels have a tile template of their own; skins and balls share one.
    logic->prefabButtonLevel = Tile("templates/menu/tile_level");
    logic->prefabButtonSkin = Tile("templates/menu/tile");
    logic->prefabButtonBall = Tile("templates/menu/tile");
    // Runs after the standard wiring, so it can override it, and before activation, so the menu
    // starts with the changed values. An empty function is skipped.
    if (configure) configure(*logic);
    // If the data are already loaded, the build happens inside this call, along with the save of
    // what it opens. Otherwise the menu waits for DataLoaded.
    menu->SetActive(true);
    return logic;
  }

  /// Counts the DataLoaded raises (saves) from now on.
  void CountSaves() {
    // Registered under this, the key the destructor removes. The tests that count call it after
    // Data(), so that only what follows the load is counted.
    DataManager::DataLoaded.Add(this, std::function<void()>([this] { ++saves; }));
  }

  // Lists levels, then skins, then balls. The pointers are borrowed from the menu and are good
  // only until its next build.
  static std::vector<const MainMenuObjectHelper*> Tiles(const MainMenuLogic& menu) {
    std::vector<const MainMenuObjectHelper*> tiles;
    for (const auto* list : {&menu.LevelObjects(), &menu.SkinObjects(), &menu.BallObjects()}) {
      for (const auto& tile : *list) tiles.push_back(tile.get());
    }
    return tiles;
  }
  // Returns null for an object that has no tile, which is how tests check that a hidden object is
  // not listed.
  static const MainMenuObjectHelper* Find(const MainMenuLogic& menu, const std::string& id) {
    for (const MainMenuObjectHelper* tile : Tiles(menu)) {
      if (tile && tile->GetObjectID() == id) return tile;
    }
    return nullptr;
  }
  static std::set<std::string> OpenTiles(const MainMenuLogic& menu) {
    std::set<std::string> open;
    for (const MainMenuObjectHelper* tile : Tiles(menu)) {
      if (tile->Opened()) open.insert(tile->GetObjectID());
    }
    return open;
  }
  // Reads activeSelf, not activeInHierarchy: the skins and balls panels are inactive while the
  // levels tab is shown, so their costs would otherwise all count as hidden.
  static bool CostShown(const MainMenuObjectHelper& tile) { return tile.costObj && tile.costObj->activeSelf(); }
  // The fallback text makes a key that was never written differ from any id a test expects.
  static std::string Stored(const char* key) { return engine::PreferenceStore::Shared().GetString(key, "<none>"); }

  /// A press and release over the tile, through the event system.
  void Click(const MainMenuObjectHelper& tile) {
    // Brings the layout up to date first, so the centre is where the tile now lies. The tile's tab
    // should be open before a click.
    ui->Layout();
    const auto centre = ui->ElementScreenCenter(tile.gameObject().transform().Path());
    // A failed ASSERT leaves only Click(), not the calling test, which goes on to its own checks.
    ASSERT_TRUE(centre.has_value()) << tile.GetObjectID();
    engine.input().QueuePointerMove(*centre);
    engine.input().QueueMouseButton(0, true, *centre);
    // Press and release each get a step of their own, so the event system sees the button down
    // before it sees it up.
    Step();
    engine.input().QueueMouseButton(0, false, *centre);
    Step();
  }

  engine::UiSystem* ui = nullptr;
  std::shared_ptr<engine::Material> material;
  int saves = 0;
};

// The expected set holds the ids open across all three lists, not just those newly added by the
// score.
struct ThresholdCase {
  const char* name;
  std::int32_t score;
  std::set<std::string> open;
};

// WithParamInterface adds GetParam() without bringing in a second test base class beside the
// fixture.
class MainMenuThresholdTest : public MainMenuTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(MainMenuThresholdTest, TheScoreOpensEveryObjectItReachesInOneSaveAndIsNeverSpent) {
  const ThresholdCase& c = GetParam();
  SaveBeforeStart(c.score);
  DataManager* data = Data();
  // Placed between Data() and Menu(), so the count covers just the saves made by building the
  // menu.
  CountSaves();
  const MainMenuLogic* menu = Menu();

  EXPECT_EQ(OpenTiles(*menu), c.open);
  const auto& opened = data->OpenedMenuObjects();
  EXPECT_EQ(std::set<std::string>(opened.begin(), opened.end()), c.open);
  // The sets above hide duplicates; comparing the sizes shows an id that was stored twice.
  EXPECT_EQ(opened.size(), c.open.size()) << "each once";
  EXPECT_EQ(saves, 1) << "the openings of one build are saved together";
  // Reads the save back from storage, so the check covers what was written and not only what the
  // manager holds.
  const JsonSaves saved = DataSaver::LoadData<JsonSaves>(DataManager::kSaveName).value();
  EXPECT_EQ(saved.openedMenuObjects, opened);
  EXPECT_EQ(saved.score, c.score) << "opening spends nothing";
  EXPECT_EQ(data->CurrentScore(), c.score);
  EXPECT_EQ(menu->textScore->text, std::to_string(c.score));

  for (const MainMenuObjectHelper* tile : Tiles(*menu)) {
    SCOPED_TRACE(tile->GetObjectID());
    EXPECT_EQ(CostShown(*tile), !tile->Opened()) << "the cost shows exactly while locked";
    EXPECT_EQ(tile->gameObject().GetComponent<engine::Button>()->interactable, tile->Opened());
  }
  EXPECT_EQ(Find(*menu, "Level_Secret"), nullptr) << "hidden until opened";
  EXPECT_EQ(Find(*menu, "Ball_Hidden") != nullptr, c.open.contains("Ball_Hidden"));
  EXPECT_NE(Find(*menu, "Skin_Gift"), nullptr) << "locked for good, but listed";
}

const std::set<std::string> kFree = {"Level_1", "Skin_1", "Ball_1"};
// Scores 99 and 100 sit on both sides of the first cost. The largest score expects the same set as
// 400, which leaves out Level_Secret and Skin_Gift. A bare test of score against cost would open
// both even at 0, since 0 is above -1.
INSTANTIATE_TEST_SUITE_P(
    Scores, MainMenuThresholdTest,
    ::testing::Values(
        ThresholdCase{"a first start opens the free objects", 0, kFree},
        ThresholdCase{"one point below a cost opens nothing more", 99, kFree},
        ThresholdCase{"a score equal to a cost opens it", 100, {"Level_1", "Level_2", "Skin_1", "Skin_2", "Ball_1"}},
        ThresholdCase{"several costs reached at once open together",
                      400,
                      {"Level_1", "Level_2", "Level_3", "Skin_1", "Skin_2", "Ball_1", "Ball_2", "Ball_Hidden"}},
        ThresholdCase{"no score opens what never opens by score",
                      std::numeric_limits<std::int32_t>::max(),
                      {"Level_1", "Level_2", "Level_3", "Skin_1", "Skin_2", "Ball_1", "Ball_2", "Ball_Hidden"}}),
    testing_support::ByName());

TEST_F(MainMenuTest, AScoreBankedWhileTheMenuIsShownOpensWithOneSaveAndTheNestedBuildSavesNothing) {
  DataManager* data = Data();
  MainMenuLogic* menu = Menu();
  // The first build opens the free objects and saves, which causes builds of its own, so the test
  // compares with this count rather than with a fixed number.
  const int builds = menu->BuildCount();
  CountSaves();
  // The save of the score raises DataLoaded once. The build that answers opens Level_2, Level_3,
  // Skin_2 and Ball_2 and saves them together, raising it again. The build nested in that save
  // finds nothing new and does not save, or this would recurse.
  data->SetCurrentScore(250);
  EXPECT_EQ(saves, 2) << "the score's save, then one save of the openings";
  EXPECT_EQ(menu->BuildCount(), builds + 2) << "the build after the score's save, and the one inside its own save";
  EXPECT_TRUE(OpenTiles(*menu).contains("Level_3"));
  EXPECT_TRUE(OpenTiles(*menu).contains("Ball_2"));
  EXPECT_EQ(menu->textScore->text, "250");
  // Steps on before counting, so that replaced tiles have left the list. The three that remain are
  // Level_1 to Level_3, as Level_Secret is hidden.
  Step(2);
  EXPECT_EQ(scene().Find("Menu/Levels/Content")->transform().childCount(), 3) << "the old tiles are gone";
}

TEST_F(MainMenuTest, AMenuMadeAfterTheDataLoadedBuildsAtOnceThoughNothingIsSaved) {
  // A later start: everything free is open already, so no build saves and no DataLoaded comes.
  SaveBeforeStart(0, {"Level_1", "Skin_1", "Ball_1"});
  // The load is over before the menu exists, so the menu has to notice by itself that the data are
  // there.
  Data();
  CountSaves();
  const MainMenuLogic* menu = Menu();
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(OpenTiles(*menu), kFree);
  EXPECT_EQ(menu->LevelObjects().size(), 3u);
  EXPECT_TRUE(menu->skinsButton->interactable) << "the tabs work";
  EXPECT_FALSE(menu->levelsButton->interactable) << "the levels tab is shown";
}

// The reverse order of the previous test: the menu is active first, with no tiles and no usable
// tab, and the load itself must set off the build.
TEST_F(MainMenuTest, AMenuListeningBeforeTheDataArriveBuildsOnTheirLoad) {
  const MainMenuLogic* menu = Menu();
  EXPECT_TRUE(menu->LevelObjects().empty());
  EXPECT_FALSE(menu->skinsButton->interactable) << "no tab works before the data";
  Data();
  EXPECT_EQ(OpenTiles(*menu), kFree);
  EXPECT_TRUE(menu->skinsButton->interactable);
}

// Pairs the method that opens a tab with the tab expected after a rebuild.
struct TabCase {
  const char* name;
  void (MainMenuLogic::*open)();
  MenuTab tab;
};

class MainMenuTabTest : public MainMenuTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(MainMenuTabTest, ARebuildAfterASaveKeepsTheTabThePlayerIsOn) {
  DataManager* data = Data();
  MainMenuLogic* menu = Menu();
  EXPECT_EQ(menu->CurrentTab(), MenuTab::Levels) << "a new menu shows the levels";
  (menu->*GetParam().open)();
  // The count proves that the save really caused a rebuild; without one, the tab would be kept
  // trivially.
  const int builds = menu->BuildCount();
  data->SaveProgress();  // a reward, or the seasonal achievement just after the start
  EXPECT_GT(menu->BuildCount(), builds);
  EXPECT_EQ(menu->CurrentTab(), GetParam().tab);
  const struct {
    MenuTab tab;
    engine::GameObject* panel;
    engine::Button* button;
  } tabs[] = {{MenuTab::Levels, menu->levelsPanel.get(), menu->levelsButton.get()},
              {MenuTab::Skins, menu->skinsPanel.get(), menu->skinsButton.get()},
              {MenuTab::Balls, menu->ballsPanel.get(), menu->ballsButton.get()}};
  // Exactly one panel may be active, and its own button is the one that cannot be pressed.
  for (const auto& t : tabs) {
    EXPECT_EQ(t.panel->activeSelf(), t.tab == GetParam().tab) << t.panel->name();
    EXPECT_EQ(t.button->interactable, t.tab != GetParam().tab) << t.panel->name();
  }
}

// The skins and balls cases fail if a rebuild falls back to the levels tab; the levels case checks
// that it does not move away from it.
INSTANTIATE_TEST_SUITE_P(Tabs, MainMenuTabTest,
                         ::testing::Values(TabCase{"levels", &MainMenuLogic::OpenLevelsPanel, MenuTab::Levels},
                                           TabCase{"skins", &MainMenuLogic::OpenSkinsPanel, MenuTab::Skins},
                                           TabCase{"balls", &MainMenuLogic::OpenBallsPanel, MenuTab::Balls}),
                         testing_support::ByName());

TEST_F(MainMenuTest, AnObjectNoScoreOpensShowsALockAndTheAchievementThatGrantsIt) {
  // The achievements are active before the data and the menu, so the build can find which one has
  // Skin_Gift as its reward and show its English name in place of a cost.
  engine::GameObject* object = scene().CreateObjectInactive("Achievements");
  auto* achievements = object->AddComponent<AchievementsLogic>();
  auto group = std::make_shared<AchievementGroupSO>();
  AchievementSO gift;
  gift.achievementID = "Gift";
  gift.rewardID = "Skin_Gift";
  gift.languagesAchievement.nameEnglish = "Snowfall";
  group->achievements = {gift};
  achievements->achievementsGroupsSO = {{"records/test/group", group}};
  object->SetActive(true);
  Data();
  const MainMenuLogic* menu = Menu();

  const MainMenuObjectHelper* tile = Find(*menu, "Skin_Gift");
  ASSERT_NE(tile, nullptr);
  EXPECT_TRUE(CostShown(*tile));
  EXPECT_TRUE(tile->costObj->transform().Find("Lock")->gameObject().activeSelf());
  EXPECT_EQ(tile->CostText(), "Achievement: Snowfall");
  EXPECT_EQ(Find(*menu, "Skin_2")->CostText(), "100");
  EXPECT_EQ(Find(*menu, "Level_1")->CostText(), "0") << "an open tile keeps its cost, hidden";
}

TEST_F(MainMenuTest, AnObjectNoScoreOpensAndNoAchievementGrantsSaysLocked) {
  Data();
  EXPECT_EQ(Find(*Menu(), "Skin_Gift")->CostText(), "Locked");
}

TEST_F(MainMenuTest, AHiddenObjectGrantedByAnAchievementAppearsOpenAtTheNextBuild) {
  DataManager* data = Data();
  const MainMenuLogic* menu = Menu();
  EXPECT_EQ(Find(*menu, "Level_Secret"), nullptr);
  // Nothing else is done before the tile is looked up, so this call alone must lead to the new
  // build.
  data->AddOpenedObject("Level_Secret", true);
  const MainMenuObjectHelper* secret = Find(*menu, "Level_Secret");
  ASSERT_NE(secret, nullptr);
  EXPECT_TRUE(secret->Opened());
  EXPECT_EQ(menu->LevelObjects().back()->GetObjectID(), "Level_Secret") << "in catalogue order";
}

TEST_F(MainMenuTest, WithNothingStoredTheDefaultSkinAndBallAreChosenWornAndWritten) {
  DataManager* data = Data();
  const MainMenuLogic* menu = Menu();
  EXPECT_EQ(Stored(preference_keys::kSkinID), "Skin_1");
  EXPECT_EQ(Stored(preference_keys::kBallID), "Ball_1");
  EXPECT_EQ(material->texture, data->skinsSO[0]->textureSkin.ptr);
  for (const auto* list : {&menu->SkinObjects(), &menu->BallObjects()}) {
    // One condition serves both lists, because each holds exactly one of the two default ids.
    for (const auto& tile : *list)
      EXPECT_EQ(tile->Selected(), tile->GetObjectID() == "Skin_1" || tile->GetObjectID() == "Ball_1");
  }
  for (const auto& tile : menu->LevelObjects()) {
    EXPECT_FALSE(tile->Selected()) << "level tiles carry no mark";
    EXPECT_FALSE(tile->gameObject().transform().Find("SelectionImage")->gameObject().activeSelf());
  }
}

TEST_F(MainMenuTest, AChoiceTheCatalogueNoLongerHasFallsBackToTheDefaultWhichIsStored) {
  // The id is in no record, so the menu must replace the stored value and not merely show the
  // default.
  engine::PreferenceStore::Shared().SetString(preference_keys::kSkinID, "Skin_Removed");
  Data();
  const MainMenuLogic* menu = Menu();
  EXPECT_EQ(Stored(preference_keys::kSkinID), "Skin_1");
  EXPECT_TRUE(Find(*menu, "Skin_1")->Selected());
}

TEST_F(MainMenuTest, ALockedDefaultBallIsStillTheChosenOneAndItsLockedTileIsMarked) {
  // Ball_2 costs 250 and the score is 0, so being chosen and being open come apart here.
  Data("Ball_2");
  const MainMenuObjectHelper* ball = Find(*Menu(), "Ball_2");
  ASSERT_NE(ball, nullptr);
  EXPECT_FALSE(ball->Opened());
  EXPECT_TRUE(ball->Selected());
  EXPECT_EQ(Stored(preference_keys::kBallID), "Ball_2");
}

TEST_F(MainMenuTest, ClickingAnOpenSkinTileDressesTheFigureAndMovesTheMarkALockedOneDoesNothing) {
  SaveBeforeStart(100);
  DataManager* data = Data();
  MainMenuLogic* menu = Menu();
  engine::GameObject* current = scene().CreateObjectInactive("CurrentSkin");
  current->AddComponent<engine::RectTransform>();
  auto* image = current->AddComponent<engine::Image>();
  current->AddComponent<SetCurrentSkinImage>();
  current->SetActive(true);
  // A new menu shows the levels, and the skin tiles sit in an inactive panel until this tab is
  // opened.
  menu->OpenSkinsPanel();
  Step();

  Click(*Find(*menu, "Skin_2"));
  EXPECT_EQ(Stored(preference_keys::kSkinID), "Skin_2");
  EXPECT_EQ(material->texture, data->skinsSO[1]->textureSkin.ptr) << "the skin's texture is on its material";
  EXPECT_TRUE(Find(*menu, "Skin_2")->Selected());
  EXPECT_FALSE(Find(*menu, "Skin_1")->Selected());
  EXPECT_EQ(image->sprite, data->skinsSO[1]->sprite) << "the current-skin image follows the choice";

  // Skin_Gift is listed, so the click does land on a tile, but its button is not interactable and
  // the earlier choice must stay.
  Click(*Find(*menu, "Skin_Gift"));
  EXPECT_EQ(Stored(preference_keys::kSkinID), "Skin_2") << "a locked tile cannot be chosen";
  EXPECT_TRUE(Find(*menu, "Skin_2")->Selected());
  EXPECT_FALSE(Find(*menu, "Skin_Gift")->Selected());
}

TEST_F(MainMenuTest, TheCurrentSkinImageKeepsItsOwnPictureForASkinWithoutOne) {
  DataManager* data = Data();
  // Skin_1 is the default and nothing is stored, so the image meets a chosen skin without a sprite
  // and must keep the one set below.
  data->skinsSO[0]->sprite = {};
  engine::GameObject* object = scene().CreateObjectInactive("CurrentSkin");
  object->AddComponent<engine::RectTransform>();
  auto* image = object->AddComponent<engine::Image>();
  image->sprite = Sprite("ui/icons/tab_skins");
  object->AddComponent<SetCurrentSkinImage>();
  object->SetActive(true);
  EXPECT_EQ(image->sprite.name, "ui/icons/tab_skins");
  engine::PreferenceStore::Shared().SetString(preference_keys::kSkinID, "Skin_2");
  // The preference was written directly, with no click or save to announce it, so the image is
  // switched off and on to make it read the choice again.
  object->SetActive(false);
  object->SetActive(true);
  EXPECT_EQ(image->sprite, data->skinsSO[1]->sprite) << "refreshed when enabled";
}

TEST_F(MainMenuTest, ATallScreenPutsTheListsUnderTheFigureAndTurnsTheCameraAWideOneBesideIt) {
  Data();
  engine::GameObject* camera = scene().CreateObject("Camera");
  camera->transform().SetLocalPosition({0, 1, 0});
  // The panel and camera are set before the menu awakes, while the camera already stands at its
  // starting place of (0, 1, 0).
  const MainMenuLogic* menu = Menu([&](MainMenuLogic& m) {
    m.menuPanel = scene().CreateObject("Panel", &m.gameObject().transform())->AddComponent<engine::RectTransform>();
    m.menuCamera = camera;
    m.portraitCameraOffset = {1, 0, -2};
    m.portraitCameraTurn = {-10, 0, 0};
  });

  ui->SetScreenSize({720, 1280});
  Step();
  EXPECT_EQ(menu->menuPanel->anchorMin(), glm::vec2(0, 0));
  EXPECT_LT(menu->menuPanel->anchorMax().y, 0.7f) << "the top of the screen shows the figure";
  // The offset is added to the starting place: (0, 1, 0) plus (1, 0, -2) gives (1, 1, -2).
  EXPECT_EQ(camera->transform().localPosition(), glm::vec3(1, 1, -2));
  // A turn of -10 degrees reads back as 350, because the angle is reported in the range from 0 to
  // 360.
  EXPECT_NEAR(camera->transform().localEulerAngles().x, 350.0f, 0.01f) << "pitched 10 degrees";

  // Going back to a wide screen must restore the starting place and angle exactly, so the offset
  // may not build up over changes.
  ui->SetScreenSize({1280, 720});
  Step();
  EXPECT_GT(menu->menuPanel->anchorMin().x, 0.3f) << "the left of the screen shows the figure";
  EXPECT_EQ(menu->menuPanel->anchorMax(), glm::vec2(1, 1));
  EXPECT_EQ(camera->transform().localPosition(), glm::vec3(0, 1, 0));
  EXPECT_NEAR(camera->transform().localEulerAngles().x, 0.0f, 0.01f);
}

TEST_F(MainMenuTest, PlayStoresTheLevelOnlyWhenTheSwitchIsTaken) {
  auto transition = engine.assets().Load<engine::Template>("templates/scene_transition");
  ASSERT_TRUE(transition.ok()) << transition.error();
  engine::Instantiate(*transition.value());
  // A score of 1000 opens both Level_2 and Level_3, so the second tap is refused because of the
  // running switch and not because of a lock.
  SaveBeforeStart(1000);
  Data();
  MainMenuLogic* menu = Menu();
  // Capture starts after the menu is built, which keeps the warnings about levels without pictures
  // out of the count below.
  LogCapture log;
  menu->ClickPlay("Level_2");
  EXPECT_TRUE(SceneTransition::SceneIsSwitching());
  EXPECT_EQ(Stored(preference_keys::kLevelID), "Level_2");
  menu->ClickPlay("Level_3");  // a second tap while the screen covers the menu
  EXPECT_EQ(Stored(preference_keys::kLevelID), "Level_2") << "the level that loads is the one stored";
  EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u) << "the ignored switch says so";
}

TEST_F(MainMenuTest, ATileWithoutAPictureShowsAPlainCardAndIsReportedOnce) {
  // Capture starts before the first build, as that is when the missing picture is reported.
  LogCapture log;
  DataManager* data = Data();
  const MainMenuLogic* menu = Menu();
  data->SaveProgress();  // a second build
  const MainMenuObjectHelper* level = Find(*menu, "Level_2");
  ASSERT_NE(level, nullptr);
  EXPECT_FALSE(level->imageObject->sprite);
  EXPECT_TRUE(level->imageObject->gameObject().activeInHierarchy());
  EXPECT_EQ(level->imageObject->color.a, 1.0f) << "a card, not a hole";
  int reports = 0;
  for (const std::string& text : log.Texts(LogLevel::Warning)) {
    // Counts only warnings that name Level_2, since the other levels have no picture either and
    // give reports of their own.
    if (text.find("Level_2") != std::string::npos) ++reports;
  }
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(Find(*menu, "Skin_2")->imageObject->sprite) << "the pictures the records name are shown";
}

}  // namespace
}  // namespace game
