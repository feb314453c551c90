/*
 * Puts the achievements controller, the data manager and the pop-up into a live scene and checks
 * how points turn into opened records, rewards, announcements and saves. A test may first store a
 * save, then creates the controller, then the data manager, whose load makes the controller fill
 * in missing records. From there calls on the controller or stepped time move the state. Results
 * are read in four places that can differ at a given moment: the live records, the stored save,
 * the pop-up's queue and the captured log.
 */
#include "game/achievements/AchievementsLogic.h"

#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

#include "../gameplay/GameplayFixture.h"
#include "engine/core/Log.h"
#include "engine/platform/Crypto.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/RenderSetup.h"
#include "engine/ui/UiSetup.h"
#include "game/achievements/AchievementsSetup.h"
#include "game/data/JsonSaves.h"
#include "game/data/PreferenceKeys.h"
#include "support/CaseNames.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// The identifiers and targets passed here decide the numbers expected below, for example "Free"
// opening at 3 points.
AchievementSO Definition(std::string id, std::int32_t pointToOpen, std::string reward = "") {
  AchievementSO achievement;
  achievement.achievementID = std::move(id);
  achievement.pointToOpen = pointToOpen;
  achievement.rewardID = std::move(reward);
  return achievement;
}

/// A controller listening before the data manager awakes, as in the first scene, with one group:
/// the seasonal achievement (rewarding "Skin_2"), "Points" (5 points, rewarding "Skin_3"),
/// "Free" (3 points, no reward) and "Skin_NewYear_1".
class AchievementsTest : public testing::GameplayTest {
 protected:
  // The preference store is shared beyond one fixture and the language test writes into it, so
  // every test ends by closing it.
  ~AchievementsTest() override { engine::PreferenceStore::CloseShared(); }

  // The object stays inactive until its groups and pop-up are assigned, because activation is what
  // wakes the components. An empty list leaves the groups unset. A second call repoints popup at
  // the newer object, so Shown() no longer reads the first one's queue.
  AchievementsLogic* CreateAchievements(std::vector<AchievementSO> definitions = DefaultDefinitions()) {
    engine::GameObject* object = scene().CreateObjectInactive("Achievements");
    auto* logic = object->AddComponent<AchievementsLogic>();
    if (!definitions.empty()) {
      auto group = std::make_shared<AchievementGroupSO>();
      group->groupID = "Main";
      group->achievements = std::move(definitions);
      logic->achievementsGroupsSO = {{"records/test/group", group}};
    }
    // A pop-up without an animation: nothing ends it within these tests, so its queue lists
    // every announcement in order.
    popup = object->AddComponent<AchievementsShowOpenLogic>();
    popup->endTimeout = 1e6f;
    logic->achievementsShow = popup;
    object->SetActive(true);
    return logic;
  }

  // The order matters: new records are appended in it, so tests index "Points" as 1 and "Free" as
  // 2.
  static std::vector<AchievementSO> DefaultDefinitions() {
    return {Definition("Skin_NewYear_0", 1, "Skin_2"), Definition("Points", 5, "Skin_3"), Definition("Free", 3),
            Definition("Skin_NewYear_1", 1)};
  }

  // Call this before CreateData, since the manager reads the save under this name when it starts.
  // Fields not set here keep their defaults.
  static void SaveBeforeStart(std::vector<AchievementSave> saves, std::vector<std::string> opened = {}) {
    JsonSaves record;
    record.achievementsSaves = std::move(saves);
    record.openedMenuObjects = std::move(opened);
    DataSaver::SaveData(record, DataManager::kSaveName);
  }

  // Reads the stored save afresh rather than the live manager, so a change that has not been saved
  // yet does not show up here. A save must already exist.
  static JsonSaves Saved() { return DataSaver::LoadData<JsonSaves>(DataManager::kSaveName).value(); }

  // Returns a copy, so fetch it again after each change. An unknown identifier marks the test as
  // failed but lets it run on with a default record.
  static AchievementSave Record(const std::string& id) {
    for (const AchievementSave& save : DataManager::Instance()->AchievementsSaves()) {
      if (save.achievementID == id) return save;
    }
    ADD_FAILURE() << "no record " << id;
    return {};
  }

  /// The information lines about openings (saving writes lines of its own).
  static std::vector<std::string> Openings(const LogCapture& log) {
    std::vector<std::string> lines;
    for (const std::string& text : log.Texts(LogLevel::Info)) {
      // Searching backwards from position 0 can match only at the very start, so this is a prefix
      // test.
      if (text.rfind("Open ", 0) == 0) lines.push_back(text);
    }
    return lines;
  }

  static int Count(const std::vector<std::string>& list, const std::string& value) {
    return static_cast<int>(std::count(list.begin(), list.end(), value));
  }

  // Repeated identifiers are kept, which is how a test notices an achievement announced twice.
  std::vector<std::string> Shown() const {
    std::vector<std::string> ids;
    for (const AchievementSO& queued : popup->queue()) ids.push_back(queued.achievementID);
    return ids;
  }

  // Owned by the scene object, and null until CreateAchievements has run.
  AchievementsShowOpenLogic* popup = nullptr;
};

// Pins down the delay and the whole chain behind one opening: record, reward, announcement, log
// line and save.
TEST_F(AchievementsTest, TheFirstStartCreatesEveryRecordAndOpensTheSeasonalOneATenthOfASecondLater) {
  AchievementsLogic* logic = CreateAchievements();
  // Capturing starts before the data manager exists, so lines written during its load count too.
  LogCapture log;
  DataManager* data = CreateData();
  EXPECT_EQ(data->AchievementsSaves(),
            (std::vector<AchievementSave>{
                {"Skin_NewYear_0", 0, false}, {"Points", 0, false}, {"Free", 0, false}, {"Skin_NewYear_1", 0, false}}));
  Step(4, 0.02);  // 0.08 s: not yet
  EXPECT_FALSE(Record("Skin_NewYear_0").opened);
  // Six steps make 0.12 s, clearly past the delay, so the result does not hang on rounding at
  // exactly 0.1 s.
  Step(2, 0.02);
  EXPECT_EQ(Record("Skin_NewYear_0"), (AchievementSave{"Skin_NewYear_0", 1, true}));
  EXPECT_EQ(data->OpenedMenuObjects(), std::vector<std::string>{"Skin_2"});
  EXPECT_EQ(Shown(), std::vector<std::string>{"Skin_NewYear_0"});
  EXPECT_EQ(Openings(log), std::vector<std::string>{"Open Skin_NewYear_0"});
  // Nobody called TrySave here: the delayed step stores its own result, which the comparison with
  // the save confirms.
  EXPECT_FALSE(logic->NeedSave());
  EXPECT_EQ(Saved().achievementsSaves, data->AchievementsSaves());
  EXPECT_EQ(Saved().openedMenuObjects, std::vector<std::string>{"Skin_2"});

  // Every later save schedules the step again; it finds nothing left to do and comes to rest.
  data->SaveProgress();
  // 0.4 s is four times the delay, enough for a rescheduled step to run and show any repeated
  // effect.
  Step(20, 0.02);
  EXPECT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Openings(log).size(), 1u);
  EXPECT_EQ(data->OpenedMenuObjects(), std::vector<std::string>{"Skin_2"});
}

TEST_F(AchievementsTest, ALaterStartLeavesTheOpenedSeasonalAchievementAlone) {
  SaveBeforeStart({{"Skin_NewYear_0", 1, true}}, {"Skin_2"});
  CreateAchievements();
  LogCapture log;
  DataManager* data = CreateData();
  Step(10, 0.02);
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(Openings(log).empty());
  // Granting "Skin_2" a second time would log a warning that it is already recorded, so silence
  // shows the reward was not tried again.
  EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
  EXPECT_EQ(data->OpenedMenuObjects(), std::vector<std::string>{"Skin_2"});
}

// One row of the table: the record stored before the start, the points added, and the record and
// save flag expected afterwards.
struct PointCase {
  const char* name;
  AchievementSave before;
  int add;
  AchievementSave after;
  bool needSave;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second test base
// class beside the one the fixture already has.
class AchievementPointTest : public AchievementsTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(AchievementPointTest, PointsOpenAtTheTargetAndAreKeptAsTheyCame) {
  const PointCase& c = GetParam();
  SaveBeforeStart({c.before});
  AchievementsLogic* logic = CreateAchievements();
  CreateData();
  logic->AddPoint(c.before.achievementID, c.add);
  EXPECT_EQ(Record(c.before.achievementID), c.after);
  EXPECT_EQ(logic->NeedSave(), c.needSave);
  // An announcement is due only on the change from closed to opened. A record that was opened
  // before, or that stays closed, must add none.
  EXPECT_EQ(Count(Shown(), c.before.achievementID), c.after.opened && !c.before.opened ? 1 : 0);
}

// The two ends of the progress range, used to show that additions stop there instead of
// overflowing, which is undefined for signed integers.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// "Free" opens at 3: 1 + 2 reaches it, 1 + 1 does not, and 2 + 40 is kept as 42 rather than cut to
// 3. Adding 0 to 7 still opens, so the target is compared even when nothing is added. "Old" has no
// definition: its points grow from 3 to 8, yet it neither opens nor asks for a save.
INSTANTIATE_TEST_SUITE_P(
    Table, AchievementPointTest,
    ::testing::Values(PointCase{"ExactlyTheTarget", {"Free", 1, false}, 2, {"Free", 3, true}, true},
                      PointCase{"OneShort", {"Free", 1, false}, 1, {"Free", 2, false}, true},
                      PointCase{"BeyondTheTargetIsKept", {"Free", 2, false}, 40, {"Free", 42, true}, true},
                      PointCase{"ZeroOnAReachedTarget", {"Free", 7, false}, 0, {"Free", 7, true}, true},
                      PointCase{"OpenedIgnoresPoints", {"Free", 1, true}, 10, {"Free", 1, true}, false},
                      PointCase{"OverflowSaturates", {"Free", kMax - 1, false}, 10, {"Free", kMax, true}, true},
                      PointCase{"UnderflowSaturates", {"Free", kMin + 1, false}, -10, {"Free", kMin, false}, true},
                      PointCase{"RecordWithoutDefinitionNeverOpens", {"Old", 3, false}, 5, {"Old", 8, false}, false}),
    testing_support::ByName{});

TEST_F(AchievementsTest, OpeningOutrightSetsTheTargetOnceAndUnknownIdentifiersChangeNothing) {
  SaveBeforeStart({{"Old", 3, false}});
  AchievementsLogic* logic = CreateAchievements();
  DataManager* data = CreateData();
  // A copy, not a reference, so the later comparison is against the state before the calls.
  const auto before = data->AchievementsSaves();
  LogCapture log;
  logic->OpenAchievement("Ball_9");  // a ball without an achievement
  logic->AddPoint("Ball_9", 3);
  logic->OpenAchievement("Old");  // its definition is gone
  EXPECT_EQ(data->AchievementsSaves(), before);
  EXPECT_FALSE(logic->NeedSave());
  EXPECT_TRUE(log.Lines().empty());

  // With 1 point already there, opening outright must give 3, the target itself, not 1 + 3.
  logic->AddPoint("Free", 1);
  logic->OpenAchievement("Free");
  EXPECT_EQ(Record("Free"), (AchievementSave{"Free", 3, true}));
  EXPECT_TRUE(data->OpenedMenuObjects().empty()) << "no reward, no opened object";
  // Both calls meet an opened record and must leave it at 3 points, with no second announcement or
  // log line.
  logic->OpenAchievement("Free");
  logic->AddPoint("Free", 9);
  EXPECT_EQ(Record("Free"), (AchievementSave{"Free", 3, true}));
  EXPECT_EQ(Shown(), std::vector<std::string>{"Free"});
  EXPECT_EQ(Openings(log), std::vector<std::string>{"Open Free"});
  EXPECT_EQ(logic->GetCurrentProgressPoint("Free"), 3);
  // -1 stands for no record, distinct from the 0 a new record holds. "Old" can still be read,
  // because reading needs only the record, not the definition.
  EXPECT_EQ(logic->GetCurrentProgressPoint("Ball_9"), -1);
  EXPECT_EQ(logic->GetAchievementSave("Old"), (AchievementSave{"Old", 3, false}));
  EXPECT_FALSE(logic->GetAchievementSave("Ball_9").has_value());
}

TEST_F(AchievementsTest, ARewardOpensItsMenuObjectAndIsSavedAtOnce) {
  AchievementsLogic* logic = CreateAchievements();
  DataManager* data = CreateData();
  // No time is stepped in this test, so the delayed seasonal opening cannot add "Skin_2" to the
  // list checked next.
  logic->AddPoint("Points", 5);
  EXPECT_EQ(data->OpenedMenuObjects(), std::vector<std::string>{"Skin_3"});
  // The reward's own save comes before the record is marked: the marking waits for TrySave.
  EXPECT_EQ(Saved().openedMenuObjects, std::vector<std::string>{"Skin_3"});
  // The 5 points are already stored while the opened mark is not, so points enter the record
  // before the reward is granted.
  EXPECT_EQ(Saved().achievementsSaves[1], (AchievementSave{"Points", 5, false}));
  // The reward's save does not clear the flag. Without the TrySave below, the opened mark would
  // exist only in memory.
  EXPECT_TRUE(logic->NeedSave());
  logic->TrySave();
  EXPECT_EQ(Saved().achievementsSaves[1], (AchievementSave{"Points", 5, true}));
}

TEST_F(AchievementsTest, ARewardAlreadyRecordedIsWarnedAboutAndTheAchievementOpensAllTheSame) {
  SaveBeforeStart({}, {"Skin_3"});
  AchievementsLogic* logic = CreateAchievements();
  DataManager* data = CreateData();
  LogCapture log;
  logic->OpenAchievement("Points");
  // The reward is refused as a duplicate, so "Skin_3" stays in the list once, but the refusal must
  // not stop the opening.
  EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{"The ID has already been recorded: Skin_3"});
  EXPECT_TRUE(Record("Points").opened);
  EXPECT_EQ(data->OpenedMenuObjects(), std::vector<std::string>{"Skin_3"});
}

TEST_F(AchievementsTest, ProgressIsSavedAndComesBackWithTheNextStart) {
  AchievementsLogic* logic = CreateAchievements();
  DataManager* data = CreateData();
  logic->AddPoint("Free", 2);
  EXPECT_TRUE(logic->NeedSave());
  logic->TrySave();
  EXPECT_FALSE(logic->NeedSave());
  const auto expected = data->AchievementsSaves();
  EXPECT_EQ(Saved().achievementsSaves, expected);

  engine::Destroy(&data->gameObject());
  // Destruction completes during a step. Only once Instance() is null does the next CreateData
  // start a new manager from the save, while the same controller lives on.
  Step();
  ASSERT_EQ(DataManager::Instance(), nullptr);
  CreateData();
  EXPECT_EQ(DataManager::Instance()->AchievementsSaves(), expected);
  EXPECT_EQ(logic->GetCurrentProgressPoint("Free"), 2);
  EXPECT_EQ(engine.StateJson()["achievements"][2],
            (nlohmann::json{{"achievementID", "Free"}, {"currentPointProgress", 2}, {"opened", false}}));
}

// Loaded records keep their order and values, even "Old" without a definition. Missing ones follow
// in definition order, and "Free" is not added twice.
TEST_F(AchievementsTest, ADefinitionAddedAfterASaveGetsItsRecordAfterTheLoadedOnes) {
  SaveBeforeStart({{"Old", 4, false}, {"Free", 1, false}});
  CreateAchievements();
  DataManager* data = CreateData();
  EXPECT_EQ(data->AchievementsSaves(), (std::vector<AchievementSave>{{"Old", 4, false},
                                                                     {"Free", 1, false},
                                                                     {"Skin_NewYear_0", 0, false},
                                                                     {"Points", 0, false},
                                                                     {"Skin_NewYear_1", 0, false}}));
}

TEST_F(AchievementsTest, WithoutGroupsEveryLoadIsAnErrorAndNothingIsScheduled) {
  AchievementsLogic* logic = CreateAchievements({});
  LogCapture log;
  DataManager* data = CreateData();
  data->SaveProgress();
  // Two equal lines are expected, one for CreateData and one for SaveProgress.
  EXPECT_EQ(log.Texts(LogLevel::Error),
            (std::vector<std::string>{"Achievements Groups SO dont created!", "Achievements Groups SO dont created!"}));
  EXPECT_TRUE(data->AchievementsSaves().empty());
  EXPECT_FALSE(logic->IsInvoking());
}

TEST_F(AchievementsTest, ACopyInAReloadedSceneRemovesItselfAndTheFirstKeepsListening) {
  AchievementsLogic* first = CreateAchievements();
  AchievementsLogic* copy = CreateAchievements();
  EXPECT_EQ(AchievementsLogic::Instance(), first);
  // The copy is marked at once but goes away only with the next step, which therefore comes before
  // the data manager is created.
  EXPECT_TRUE(copy->gameObject().destroying());
  Step();
  DataManager* data = CreateData();
  EXPECT_EQ(data->AchievementsSaves().size(), 4u) << "records added once, by the first";
  data->TryOpenAchievement("Free");  // the data manager's hook reaches the controller
  EXPECT_TRUE(Record("Free").opened);
}

TEST_F(AchievementsTest, HalfAMillionPointsInALevelOpenTheAchievementAndSaveIt) {
  CreateAchievements();
  CreateData();
  BodyHitSystem* hits = CreateScoreSystem();
  // One point below the limit, to show that 500000 itself is the first score that counts.
  hits->SetCurrentScore(499999);
  EXPECT_FALSE(Record("Skin_NewYear_1").opened);
  hits->SetCurrentScore(500000);
  EXPECT_TRUE(Record("Skin_NewYear_1").opened);
  const auto saved = Saved().achievementsSaves;
  EXPECT_NE(std::find(saved.begin(), saved.end(), AchievementSave{"Skin_NewYear_1", 1, true}), saved.end());
  // A higher score passes the limit again, and the single queue entry shows that the opened record
  // ignores it.
  hits->SetCurrentScore(600000);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Skin_NewYear_1"});
}

// Indexes 0, 1, 4 and 12 pick their own fields, and numbers outside the range, such as -1 and 13,
// fall back to English.
TEST(AchievementTextsTest, EachLanguageReadsItsOwnFieldAndArabianIsShownReversed) {
  LanguagesAchievement texts;
  texts.nameEnglish = "Hit";
  texts.nameRussian = "Удар";
  texts.nameArabian = "abc";
  texts.descriptionArabian = "a\xF0\x9F\x98\x80\xD8\xA8";  // a, a character beyond 16 bits, beh
  texts.nameChinese = "击";
  EXPECT_EQ(texts.NameIn(0), "Hit");
  EXPECT_EQ(texts.NameIn(1), "Удар");
  EXPECT_EQ(texts.NameIn(4), "cba");
  // Reversal moves whole characters, so the bytes inside each one keep their order. The literal is
  // split because a hex escape would otherwise take the following "a" as another digit.
  EXPECT_EQ(texts.DescriptionIn(4),
            "\xD8\xA8\xF0\x9F\x98\x80"
            "a");
  EXPECT_EQ(texts.NameIn(12), "击");
  EXPECT_EQ(texts.NameIn(5), "") << "an empty field has no English fallback";
  EXPECT_EQ(texts.NameIn(13), "Hit");
  EXPECT_EQ(texts.NameIn(-1), "Hit");
  // The symbols come in stored order, names before descriptions, with the Arabian text not
  // reversed.
  EXPECT_EQ(texts.GetAllSymbols(), "HitУдарabc击a\xF0\x9F\x98\x80\xD8\xA8");

  LanguagesAchievementGroup group;
  group.nameEnglish = "Main";
  group.nameArabian = "xyz";
  EXPECT_EQ(group.NameIn(4), "zyx");
  EXPECT_EQ(group.NameIn(40), "Main");
  EXPECT_EQ(group.GetAllSymbols(), "Mainxyz");
}

TEST_F(AchievementsTest, NamesFollowTheChosenInterfaceLanguage) {
  AchievementGroupSO group;
  group.languagesAchievementGroup.nameEnglish = "Main";
  group.languagesAchievementGroup.nameArabian = "abc";
  AchievementSO achievement;
  achievement.languagesAchievement.nameEnglish = "Hit";
  achievement.languagesAchievement.descriptionEnglish = "Hit it";
  achievement.languagesAchievement.nameArabian = "de";
  EXPECT_EQ(group.GetName(), "Main");
  EXPECT_EQ(achievement.GetDescription(), "Hit it");
  // The language is looked up on each call, so the same objects answer in the new one without
  // being reloaded.
  engine::PreferenceStore::Shared().SetInt(preference_keys::kLanguageLocalization, 4);
  EXPECT_EQ(group.GetName(), "cba");
  EXPECT_EQ(achievement.GetName(), "ed");
}

TEST_F(AchievementsTest, TheShippedGroupsLoadAndDefineEveryIdentifierTheGameReports) {
  // The records name their pictures, which the build draws.
  engine.assets().SetRoots({TUMBLE_SOURCE_ASSET_DIR, TUMBLE_GENERATED_ASSET_DIR});
  engine::RegisterRenderAssets(engine.assets());
  engine::RegisterUiAssets(engine.assets());
  // Registration has to come before the loads below, which depend on the registered asset types.
  RegisterAchievementsComponents(engine.components(), engine.assets());
  std::vector<std::string> ids;
  for (const char* name :
       {"records/achievements/progress", "records/achievements/stunts", "records/achievements/collection"}) {
    auto group = engine.assets().Load<AchievementGroupSO>(name);
    ASSERT_TRUE(group.ok()) << group.error();
    for (const AchievementSO& a : group.value()->achievements) {
      ids.push_back(a.achievementID);
      // A new record starts at 0 points, so a target of 0 would be met before the player did
      // anything.
      EXPECT_GE(a.pointToOpen, 1) << a.achievementID;
      EXPECT_FALSE(a.GetName().empty()) << a.achievementID;
    }
  }
  for (const char* id :
       {"Skin_NewYear_0", "Skin_NewYear_1", "Skin_NewYear_2", "Skin_NewYear_3", "Ball_1", "Ball_2", "Ball_3"}) {
    // Exactly one match is required, so both a missing and a repeated identifier fail.
    EXPECT_EQ(Count(ids, id), 1) << id;
  }
}

}  // namespace
}  // namespace game
