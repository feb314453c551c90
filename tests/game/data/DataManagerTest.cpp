/*
 * Exercises the manager that holds the player's progress, from its first load to the state it
 * reports. Progress lives in an encrypted save file, while the chosen level, skin and ball and the
 * first-session flag live in the preference store. Activating the manager's object loads the save
 * and raises the class-wide DataLoaded event, and later writes save first and then raise it again.
 * Folders, cipher, language, listeners and preferences are shared by the whole process, so the
 * fixture sets them up before a manager exists and clears them afterwards.
 */
#include "game/GameSetup.h"
#include "game/data/DataManager.h"
#include "game/data/DataSetup.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Crypto.h"
#include "engine/platform/Folders.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/ScratchFolder.h"
#include "engine/platform/SystemLanguage.h"
#include "game/data/DataSaver.h"
#include "game/data/DataSaverFixture.h"
#include "game/data/JsonSaves.h"
#include "game/data/PreferenceKeys.h"
#include "support/EngineFixture.h"

namespace game {
namespace {

using engine::Asset;
using engine::LogCapture;
using engine::LogLevel;
using engine::LogLine;
using engine::PreferenceStore;
using engine::testing::ScratchFolder;

// Each call makes a new record, so two calls with one identifier give two separate objects that
// share a name.
template <class T>
Asset<T> Record(const std::string& objectID, float multiply = 1.0f) {
  auto record = std::make_shared<T>();
  record->objectID = objectID;
  // The requires test lets one template serve record types with and without a multiply field; for
  // the latter the argument is ignored.
  if constexpr (requires { record->multiply; }) record->multiply = multiply;
  return Asset<T>{"records/" + objectID, record};
}

/// A fresh engine, fresh folders and a fixed cipher pair per test; every raise of the class-wide
/// event is counted.
class DataManagerTest : public testing_support::EngineTest {
 protected:
  // The pair has the 32 and 16 characters that AES-256 in CBC mode needs, and SavedRecord decrypts
  // with the same one.
  static inline const CipherSettings kCipher{"0123456789abcdef0123456789ABCDEF", "fedcba9876543210"};

  DataManagerTest() {
    engine::Folders::Set(_folder / "data-root", _folder / "config");
    DataSaver::SetCipher(kCipher);
    engine::SystemLanguage::SetOverride("en_US");
    // The counter is added before any manager is created, so the load on activation counts as the
    // first raise. It also runs ahead of the listeners that tests add later.
    DataManager::DataLoaded.Add(this, [this] { ++raises; });
  }
  ~DataManagerTest() override {
    // Tests register their listeners under `this` as well, and many capture local variables by
    // reference. Removing them all here keeps a later raise from reaching variables that are gone.
    DataManager::DataLoaded.RemoveAll(this);
    engine::SystemLanguage::SetOverride("");
    // The shared store is closed while the scratch folders are still set, so the next test does
    // not inherit its open contents.
    PreferenceStore::CloseShared();
    engine::Folders::Set({}, {});
  }

  /// A manager with a small catalogue on a new object; it awakes (and loads) when activated.
  DataManager* Create(const std::string& name = "Data") {
    engine::GameObject* object = scene().CreateObjectInactive(name);
    auto* manager = object->AddComponent<DataManager>();
    // The catalogue has to be filled before SetActive, because activation runs the first load.
    manager->levelsSO = {Record<LevelSO>("Level_1"), Record<LevelSO>("Level_2")};
    // The default is the very record in the list, not an equal copy.
    manager->defaultLevel = manager->levelsSO[0];
    manager->skinsSO = {Record<SkinSO>("Skin_1")};
    manager->defaultSkin = manager->skinsSO[0];
    manager->ballsSO = {Record<BallSO>("Ball_1")};
    manager->defaultBall = manager->ballsSO[0];
    object->SetActive(true);
    return manager;
  }

  // Decodes the file step by step, Base64, then AES, then JSON, without calling
  // DataSaver::LoadData, so a check does not rest on the loader under test. A valid save must
  // already exist.
  JsonSaves SavedRecord() const {
    const auto bytes = engine::Crypto::Base64Decode(ScratchFolder::Read(DataSaver::FileFor(DataManager::kSaveName)));
    const auto json = engine::Crypto::DecryptAes256Cbc(bytes.value(), kCipher.key, kCipher.iv);
    return ReadRecord<JsonSaves>(nlohmann::json::parse(json.value()), DataManager::kSaveName).value();
  }

  ScratchFolder _folder;
  int raises = 0;
};

TEST_F(DataManagerTest, TheFirstStartBeginsFromAFreshRecordAndSavesOnlyWhenAsked) {
  LogCapture log;
  DataManager* data = Create();
  EXPECT_EQ(DataManager::Instance(), data);
  // The list is compared whole, so any further line logged during a first start fails the test.
  EXPECT_EQ(log.Lines(), (std::vector<LogLine>{{LogLevel::Warning, "Directory does not exist"}}));
  EXPECT_EQ(data->CurrentScore(), 0);
  EXPECT_TRUE(data->OpenedMenuObjects().empty());
  EXPECT_TRUE(data->AchievementsSaves().empty());
  EXPECT_TRUE(data->CanSave());
  EXPECT_TRUE(data->IsMobile());
  EXPECT_EQ(raises, 1);
  // Loading alone must not create a save; the file appears with the score write below.
  EXPECT_FALSE(std::filesystem::exists(DataSaver::FileFor(DataManager::kSaveName)));
  data->SetCurrentScore(10);
  EXPECT_EQ(SavedRecord().score, 10);
}

TEST_F(DataManagerTest, ProgressComesFromTheFileAndTheUnusedKeysAreWrittenAsConstants) {
  JsonSaves saved;
  // These three fields differ from the constants that the manager writes, so a value carried over
  // from the file would show up.
  saved.isFirstSession = false;
  saved.language = "ru";
  saved.hasLoad = true;
  saved.score = 4321;
  saved.achievementsSaves = {{"Ball_2", 2, false}};
  saved.openedMenuObjects = {"Level_1", "Skin_1"};
  DataSaver::SaveData(saved, DataManager::kSaveName);

  DataManager* data = Create();
  EXPECT_EQ(data->CurrentScore(), 4321);
  EXPECT_EQ(data->AchievementsSaves(), saved.achievementsSaves);
  EXPECT_EQ(data->OpenedMenuObjects(), saved.openedMenuObjects);
  // The fixture's en_US setting decides the language, not the "ru" in the file.
  EXPECT_EQ(data->CurrentLanguage(), "en");
  data->SaveProgress();
  // Score, achievements and opened objects must survive unchanged; the other three fields come
  // back as constants.
  JsonSaves expected = saved;
  expected.isFirstSession = true;
  expected.language = "en";
  expected.hasLoad = false;
  EXPECT_EQ(SavedRecord(), expected);
}

TEST_F(DataManagerTest, AnUndecodableSaveIsLikeAFirstStartAndIsGoneAfterTheLoad) {
  ScratchFolder::Write(DataSaver::FileFor(DataManager::kSaveName), "garbage that is no save");
  DataManager* data = Create();
  EXPECT_EQ(data->CurrentScore(), 0);
  EXPECT_TRUE(data->OpenedMenuObjects().empty());
  EXPECT_EQ(raises, 1);
  // The bad file is moved aside rather than deleted: its old path is free, and one copy stays
  // beside it under the quarantine name.
  EXPECT_FALSE(std::filesystem::exists(DataSaver::FileFor(DataManager::kSaveName)));
  EXPECT_EQ(testing::KeptSaves(DataSaver::FileFor(DataManager::kSaveName)).size(), 1u);
}

TEST_F(DataManagerTest, EveryScoreWriteSavesAndRaisesWithTheSavedValueVisible) {
  DataManager* data = Create();
  std::vector<std::int32_t> seen;
  std::vector<std::int32_t> onDisk;
  DataManager::DataLoaded.Add(this, [&] {
    seen.push_back(DataManager::Instance()->CurrentScore());
    // Reading the file inside the listener proves that the save is finished before the event is
    // raised.
    onDisk.push_back(SavedRecord().score);
  });
  data->SetCurrentScore(500);
  data->SetCurrentScore(500);
  // This is the largest 32-bit signed value, so it must pass through JSON without being narrowed
  // or wrapped.
  data->SetCurrentScore(2147483647);
  EXPECT_EQ(seen, (std::vector<std::int32_t>{500, 500, 2147483647}));
  EXPECT_EQ(onDisk, seen);
  // One raise comes from the load in Create and three from the writes; the repeated 500 is not
  // skipped.
  EXPECT_EQ(raises, 4);
}

TEST_F(DataManagerTest, NothingIsSavedBeforeTheDataWereLoaded) {
  JsonSaves saved;
  saved.score = 99;
  DataSaver::SaveData(saved, DataManager::kSaveName);
  // The object is never activated, so this manager has not loaded anything. Saving now would
  // replace the score of 99 with an empty record.
  engine::GameObject* object = scene().CreateObjectInactive("Data");
  auto* data = object->AddComponent<DataManager>();
  data->SaveProgress();
  data->SetCurrentScore(0);
  EXPECT_EQ(raises, 0);
  EXPECT_EQ(SavedRecord().score, 99);
}

TEST_F(DataManagerTest, AListenerThatSavesInsideTheRaiseComesToRest) {
  DataManager* data = Create();
  std::vector<std::string> journal;
  // Like the achievements controller: saves only when something is new.
  DataManager::DataLoaded.Add(this, [&] {
    journal.push_back("reward");
    auto* manager = DataManager::Instance();
    const auto& opened = manager->OpenedMenuObjects();
    // The loop ends because the identifier is already in the list when the nested raise runs. If
    // it were added after the raise, this listener would save again without end.
    if (std::find(opened.begin(), opened.end(), "Reward") == opened.end()) {
      manager->AddOpenedObject("Reward", true);
    }
  });
  DataManager::DataLoaded.Add(this, [&] { journal.push_back("menu"); });
  // Create has already raised once, so the count starts again here.
  raises = 0;
  data->SaveProgress();
  // The outer raise logs "reward" and saves. The nested raise then runs through both listeners,
  // "reward" and "menu", before the outer one goes on to its own "menu".
  EXPECT_EQ(journal, (std::vector<std::string>{"reward", "reward", "menu", "menu"}));
  EXPECT_EQ(data->OpenedMenuObjects(), std::vector<std::string>{"Reward"});
  EXPECT_EQ(SavedRecord().openedMenuObjects, std::vector<std::string>{"Reward"});
}

TEST_F(DataManagerTest, AListenerThatAlwaysSavesIsCutOffInsteadOfOverflowingTheStack) {
  DataManager* data = Create();
  DataManager::DataLoaded.Add(this, [&] { DataManager::Instance()->SaveProgress(); });
  raises = 0;
  LogCapture log;
  data->SetCurrentScore(3);
  // The outermost raise counts towards the limit, since the counter runs once at each level.
  EXPECT_EQ(raises, DataManager::kMaxNestedRaises);
  // The cut-off is reported once, not again at every level while the calls unwind.
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
  // Cutting off the raises must not lose the value that started them.
  EXPECT_EQ(SavedRecord().score, 3);
}

TEST_F(DataManagerTest, AddOpenedObjectRecordsEachIdentifierOnce) {
  DataManager* data = Create();
  raises = 0;
  LogCapture log;
  data->AddOpenedObject("", true);
  EXPECT_EQ(log.Lines(), (std::vector<LogLine>{{LogLevel::Error, "Object ID null"}}));
  // With false as second argument the identifier is recorded but listeners are not told.
  data->AddOpenedObject("Skin_2", false);
  EXPECT_EQ(raises, 0);
  data->AddOpenedObject("Ball_2", true);
  EXPECT_EQ(raises, 1);
  log.Clear();
  // A repeated identifier is refused with a warning and must not raise again, even though true is
  // passed.
  data->AddOpenedObject("Ball_2", true);
  EXPECT_EQ(raises, 1);
  EXPECT_EQ(log.Lines(), (std::vector<LogLine>{{LogLevel::Warning, "The ID has already been recorded: Ball_2"}}));
  // Identifiers keep the order in which they were added, and the empty one left no entry.
  EXPECT_EQ(data->OpenedMenuObjects(), (std::vector<std::string>{"Skin_2", "Ball_2"}));

  // A list that came in with a duplicate warns once per equal entry.
  data->SetOpenedMenuObjects({"Twice", "Other", "Twice"});
  log.Clear();
  data->AddOpenedObject("Twice", true);
  // The search goes through the whole list instead of stopping at the first match, so the two
  // "Twice" entries give two warnings.
  EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 2u);
}

TEST_F(DataManagerTest, ChoicesAreLookedUpAnewInCatalogueOrder) {
  DataManager* data = Create();
  const auto empty = Record<LevelSO>("");
  const auto first = Record<LevelSO>("Level_X", 2.0f);
  const auto duplicate = Record<LevelSO>("Level_X", 3.0f);
  const auto fallback = Record<LevelSO>("Default");
  struct Case {
    const char* name;
    std::vector<Asset<LevelSO>> catalogue;
    const char* stored;  // null: nothing stored
    Asset<LevelSO> expected;
  };
  // With nothing stored, the lookup uses an empty identifier, so a record whose id is empty wins
  // over the default. Otherwise the first exact match counts, and the default is used when there
  // is none.
  const Case cases[] = {
      {"nothing chosen", {first}, nullptr, fallback},
      {"nothing chosen, a record with an empty id", {first, empty}, nullptr, empty},
      {"chosen", {empty, first}, "Level_X", first},
      {"duplicate identifiers: the first wins", {duplicate, first}, "Level_X", duplicate},
      {"chosen, since removed", {first}, "Level_Gone", fallback},
      {"case matters", {first}, "level_x", fallback},
      {"a null entry is skipped", {Asset<LevelSO>{}, first}, "Level_X", first},
  };
  data->defaultLevel = fallback;
  for (const Case& c : cases) {
    // One manager serves all cases without a reload, so a choice remembered from an earlier lookup
    // would give the wrong record.
    data->levelsSO = c.catalogue;
    if (c.stored) {
      PreferenceStore::Shared().SetString(preference_keys::kLevelID, c.stored);
    } else {
      // Deleting the key removes what the previous case stored; an empty string would not be the
      // same as nothing stored.
      PreferenceStore::Shared().DeleteKey(preference_keys::kLevelID);
    }
    EXPECT_EQ(data->CurrentLevelSO(), c.expected) << c.name;
  }
  PreferenceStore::Shared().SetString(preference_keys::kSkinID, "Skin_Gone");
  EXPECT_EQ(data->CurrentSkinSO(), data->DefaultSkinSO());
  const auto ball = Record<BallSO>("Ball_7");
  // The ball is added after the load and must still be found.
  data->ballsSO.push_back(ball);
  PreferenceStore::Shared().SetString(preference_keys::kBallID, "Ball_7");
  EXPECT_EQ(data->CurrentBallSO(), ball);
}

TEST_F(DataManagerTest, TheSystemLanguageBecomesATwoLetterCode) {
  // The region and the encoding do not matter, so zh, zh_CN and zh_TW all give "zh". Korean and
  // the "C" locale have no code of their own here and become "en".
  const std::pair<const char*, const char*> cases[] = {
      {"ru_RU.UTF-8", "ru"}, {"es_ES", "es"}, {"pt_BR", "pt"}, {"ar_SA", "ar"}, {"tr_TR", "tr"}, {"ja_JP", "ja"},
      {"fr_FR", "fr"},       {"id_ID", "id"}, {"de_DE", "de"}, {"it_IT", "it"}, {"zh", "zh"},    {"zh_CN", "zh"},
      {"zh_TW", "zh"},       {"hi_IN", "hi"}, {"en_US", "en"}, {"ko_KR", "en"}, {"C", "en"},
  };
  DataManager* data = Create();
  for (const auto& [locale, code] : cases) {
    engine::SystemLanguage::SetOverride(locale);
    // The language is taken up during a load, so each locale needs one.
    data->DataLoad();
    EXPECT_EQ(data->CurrentLanguage(), code) << locale;
  }
}

TEST_F(DataManagerTest, TheFirstSessionFlagLivesInThePreferenceStore) {
  DataManager* data = Create();
  EXPECT_TRUE(data->IsFirstSession());
  // Asking for the flag must not store it; an absent key simply reads as a first session.
  EXPECT_FALSE(PreferenceStore::Shared().HasKey(preference_keys::kIsFirstSession));
  data->SetFirstSessionFalse();
  EXPECT_FALSE(data->IsFirstSession());
  // The fallback of 1 differs from the expected 0, so a missing key could not pass.
  EXPECT_EQ(PreferenceStore::Shared().GetInt(preference_keys::kIsFirstSession, 1), 0);
  // This write makes sure there is a save to delete. The flag must stay false after that, since it
  // is kept apart from the progress.
  data->SetCurrentScore(1);
  DataSaver::DeleteData(DataManager::kSaveName);
  data->DataLoad();
  EXPECT_FALSE(data->IsFirstSession());
  // A stored 7 counts as true too, so the value is not compared with 1.
  PreferenceStore::Shared().SetInt(preference_keys::kIsFirstSession, 7);
  EXPECT_TRUE(data->IsFirstSession());
}

TEST_F(DataManagerTest, MouseInputMakesItADesktopGame) {
  DataManager::SetMouseInput(true);
  engine::GameObject* object = scene().CreateObjectInactive("Data");
  auto* data = object->AddComponent<DataManager>();
  // The answer is already right before the object is activated, so it does not depend on a load.
  EXPECT_FALSE(data->IsMobile());
  object->SetActive(true);
  EXPECT_FALSE(data->IsMobile());
  // The setting belongs to the class and would outlive this test, so it goes back to false before
  // the reload that checks it.
  DataManager::SetMouseInput(false);
  data->DataLoad();
  EXPECT_TRUE(data->IsMobile());
}

TEST_F(DataManagerTest, TheManagerOutlivesSceneLoadsAndALaterCopyRemovesItself) {
  DataManager* data = Create();
  data->SetCurrentScore(77);
  // Replacing the active scene would normally take its objects along; the manager has to survive
  // this and the second change below.
  engine.scenes().ResetActive("GameScene");
  Step();
  ASSERT_EQ(DataManager::Instance(), data);
  engine.scenes().ResetActive("MainMenu");
  raises = 0;
  DataManager* copy = Create("Data copy");
  EXPECT_EQ(DataManager::Instance(), data);
  // The copy must notice the existing instance before loading, or listeners would hear of data
  // nobody uses.
  EXPECT_EQ(raises, 0) << "a copy loads nothing";
  // The raw pointer dangles once the copy is destroyed, while the Ref can still be asked whether
  // it is gone.
  const engine::Ref<DataManager> copyRef(copy);
  Step();
  EXPECT_FALSE(copyRef);
  EXPECT_EQ(scene().Find("Data copy"), nullptr);
  EXPECT_EQ(DataManager::Instance(), data);
  EXPECT_EQ(data->CurrentScore(), 77);
}

TEST_F(DataManagerTest, TryOpenAchievementReachesTheControllerOnceConnected) {
  DataManager* data = Create();
  data->TryOpenAchievement("Skin_NewYear_1");  // no controller yet: nothing happens
  std::vector<std::string> opened;
  DataManager::ConnectAchievements([&](const std::string& id) { opened.push_back(id); });
  data->TryOpenAchievement("Skin_NewYear_1");
  // One entry after two calls shows that the call made before connecting was dropped, not queued
  // for later.
  EXPECT_EQ(opened, std::vector<std::string>{"Skin_NewYear_1"});
}

TEST_F(DataManagerTest, TheStateFileReportsTheProgressAndTheChoices) {
  RegisterDataComponents(engine.components());
  // No manager exists yet, so the score is reported as null rather than as 0.
  EXPECT_TRUE(engine.StateJson()["accountScore"].is_null());
  JsonSaves saved;
  saved.score = 250;
  saved.achievementsSaves = {{"Ball_2", 1, true}};
  saved.openedMenuObjects = {"Level_1", "Ball_1"};
  DataSaver::SaveData(saved, DataManager::kSaveName);
  Create();
  // The choice is stored after the load and must still show up, since the state looks up the
  // current record when asked.
  PreferenceStore::Shared().SetString(preference_keys::kLevelID, "Level_2");
  const nlohmann::json state = engine.StateJson();
  EXPECT_EQ(state["accountScore"], 250);
  EXPECT_EQ(state["openedMenuObjects"], nlohmann::json({"Level_1", "Ball_1"}));
  EXPECT_EQ(state["achievements"],
            nlohmann::json::parse(R"([{"achievementID": "Ball_2", "currentPointProgress": 1, "opened": true}])"));
  // Only the level was chosen; skin and ball fall back to the defaults of the small catalogue.
  EXPECT_EQ(state["selected"], nlohmann::json::parse(R"({"level": "Level_2", "skin": "Skin_1", "ball": "Ball_1"})"));
}

TEST_F(DataManagerTest, TheShippedCatalogueLoadsThroughTheAssetCache) {
  // The records name templates, pictures and sounds of every layer: register the whole game.
  RegisterGame(engine);
  const nlohmann::json sceneJson = nlohmann::json::parse(R"({
    "name": "MainMenu",
    "objects": [ { "name": "DataManager", "components": [ { "type": "DataManager",
      "levelsSO": ["records/levels/level_1", "records/levels/level_2"],
      "defaultLevel": "records/levels/level_1",
      "skinsSO": ["records/skins/skin_1"], "defaultSkin": "records/skins/skin_1",
      "ballsSO": ["records/balls/ball_1", "records/balls/ball_2"],
      "defaultBall": "records/balls/ball_1" } ] } ] })");
  auto built = engine.scenes().Build("MainMenu", sceneJson, "inline");
  ASSERT_TRUE(built.ok()) << built.error();
  auto* data = built.value()->FindObjectOfType<DataManager>(true);
  ASSERT_NE(data, nullptr);
  // The ASSERT stops the test before the second element of a shorter list is read.
  ASSERT_EQ(data->LevelsSO().size(), 2u);
  EXPECT_EQ(data->LevelsSO()[1]->objectID, "Level_2");
  // These numbers repeat the shipped record for the second level, so a balance change there has to
  // be made here too.
  EXPECT_EQ(data->LevelsSO()[1]->costToOpen, 22000);
  EXPECT_EQ(data->LevelsSO()[1]->multiply, 1.25f);
  // One record, shared by everything that names it.
  EXPECT_EQ(data->DefaultLevelSO(), data->LevelsSO()[0]);
  EXPECT_EQ(data->BallsSO()[1]->objectID, "Ball_2");

  // The scene above names only a few records; these loops go through every JSON file in the three
  // folders.
  for (const std::string& name : engine.assets().List("records/levels", {".json"})) {
    const auto level = engine.assets().Load<LevelSO>(name);
    EXPECT_TRUE(level.ok()) << level.error();
  }
  for (const std::string& name : engine.assets().List("records/skins", {".json"})) {
    EXPECT_TRUE(engine.assets().Load<SkinSO>(name).ok()) << name;
  }
  for (const std::string& name : engine.assets().List("records/balls", {".json"})) {
    EXPECT_TRUE(engine.assets().Load<BallSO>(name).ok()) << name;
  }
}

TEST_F(DataManagerTest, ARecordOfTheWrongShapeIsAnErrorNamingItsFile) {
  RegisterDataAssets(engine.assets());
  // With the scratch folder as the only root, the shipped records cannot answer for the broken
  // one.
  engine.assets().SetRoots({_folder.path()});
  ScratchFolder::Write(_folder / "records" / "bad.json",
                       R"({"objectID": "Level_9", "costToOpen": "cheap", "colour": 1})");
  // The name is given without its extension, yet the error has to mention the actual file.
  const auto level = engine.assets().Load<LevelSO>("records/bad");
  ASSERT_FALSE(level.ok());
  EXPECT_NE(level.error().find("bad.json"), std::string::npos) << level.error();
  EXPECT_NE(level.error().find("costToOpen"), std::string::npos) << level.error();
  // The text in place of a number and the unknown key must both be reported, so reading cannot
  // stop at the first problem.
  EXPECT_NE(level.error().find("colour"), std::string::npos) << level.error();
}

}  // namespace
}  // namespace game
