#include "engine/platform/PreferenceStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/Folders.h"
#include "engine/platform/ScratchFolder.h"

namespace engine {
namespace {

using testing::ScratchFolder;

class PreferenceStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path file() const { return _folder / "config" / PreferenceStore::kFileName; }
  ScratchFolder _folder;
};

TEST_F(PreferenceStoreTest, ValuesOfEachTypeComeBackAfterReopening) {
  {
    PreferenceStore store(file());
    store.SetInt("IsFirstSession", 0);
    store.SetFloat("Music", 0.35f);
    store.SetString("LevelID", "Level_2");
    store.SetString("Empty", "");
    store.SetInt("Overwritten", 1);
    store.SetInt("Overwritten", -7);
  }
  PreferenceStore store(file());
  EXPECT_EQ(store.GetInt("IsFirstSession", 1), 0);
  EXPECT_EQ(store.GetFloat("Music", 0.8f), 0.35f);
  EXPECT_EQ(store.GetString("LevelID"), "Level_2");
  EXPECT_EQ(store.GetString("Empty", "default"), "");
  EXPECT_EQ(store.GetInt("Overwritten"), -7);
  EXPECT_TRUE(store.persistent());
}

TEST_F(PreferenceStoreTest, AbsentKeysAndOtherTypesAnswerTheDefault) {
  PreferenceStore store(file());
  store.SetString("SkinID", "Skin_1");
  EXPECT_EQ(store.GetInt("Missing", 42), 42);
  EXPECT_EQ(store.GetInt("SkinID", 5), 5);
  EXPECT_EQ(store.GetFloat("SkinID", 0.5f), 0.5f);
  EXPECT_EQ(store.GetString("Missing", "none"), "none");
  EXPECT_TRUE(store.HasKey("SkinID"));
  EXPECT_FALSE(store.HasKey("Missing"));
  store.DeleteKey("SkinID");
  EXPECT_FALSE(store.HasKey("SkinID"));
  EXPECT_EQ(store.GetString("SkinID", "gone"), "gone");
}

TEST_F(PreferenceStoreTest, KeysAndValuesAreNeverReadAsSql) {
  PreferenceStore store(file());
  store.SetString("Keep", "me");
  const std::string hostile = "x'); DROP TABLE preferences; --";
  store.SetString(hostile, hostile);
  EXPECT_EQ(store.GetString(hostile), hostile);
  EXPECT_EQ(store.GetString("Keep"), "me");
  store.DeleteKey("' OR 1=1 --");
  EXPECT_TRUE(store.HasKey("Keep"));
}

TEST_F(PreferenceStoreTest, AWriteSurvivesAProcessThatNeverClosesTheStore) {
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // No destructor runs: the store is never closed, as in a crash right after the write.
    auto* store = new PreferenceStore(file());
    store->SetInt("LanguageLocalization", 4);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  PreferenceStore store(file());
  EXPECT_EQ(store.GetInt("LanguageLocalization", -1), 4);

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

TEST_F(PreferenceStoreTest, AFileThatIsNoDatabaseIsMovedAsideAndAFreshStoreStarts) {
  const std::string garbage(3000, 'G');
  ScratchFolder::Write(file(), garbage);
  LogCapture log;
  {
    PreferenceStore store(file());
    EXPECT_TRUE(store.persistent());
    EXPECT_FALSE(store.HasKey("LevelID"));
    store.SetString("LevelID", "Level_3");
  }
  const auto warnings = log.Texts(LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(file().string()), std::string::npos) << warnings[0];
  auto aside = file();
  aside += ".corrupt";
  EXPECT_EQ(ScratchFolder::Read(aside), garbage);
  EXPECT_EQ(PreferenceStore(file()).GetString("LevelID"), "Level_3");
}

TEST_F(PreferenceStoreTest, ADamagedDatabaseIsMovedAside) {
  {
    PreferenceStore store(file());
    for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(200, 'v'));
  }
  // Scribble over the pages after the header, as a failing disk might.
  std::string bytes = ScratchFolder::Read(file());
  ASSERT_GT(bytes.size(), 8192u);
  for (std::size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(i * 31);
  ScratchFolder::Write(file(), bytes);
  LogCapture log;
  PreferenceStore store(file());
  EXPECT_TRUE(log.Contains("Preference store " + file().string()));
  EXPECT_FALSE(store.HasKey("key1"));
  store.SetInt("after", 1);
  EXPECT_EQ(store.GetInt("after"), 1);
}

TEST_F(PreferenceStoreTest, AnUnusableFolderKeepsSettingsInMemory) {
  ScratchFolder::Write(_folder / "config", "a file, not a folder");
  LogCapture log;
  PreferenceStore store(file());
  EXPECT_FALSE(store.persistent());
  EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
  store.SetFloat("Sound", 0.25f);
  EXPECT_EQ(store.GetFloat("Sound"), 0.25f);
}

TEST_F(PreferenceStoreTest, TheSharedStoreFollowsTheConfigurationFolder) {
  Folders::Set(_folder / "data", _folder / "config");
  PreferenceStore::Shared().SetString("BallID", "Ball_2");
  EXPECT_EQ(PreferenceStore::Shared().path(), file());
  Folders::Set(_folder / "data", _folder / "other");
  EXPECT_FALSE(PreferenceStore::Shared().HasKey("BallID"));
  Folders::Set(_folder / "data", _folder / "config");
  EXPECT_EQ(PreferenceStore::Shared().GetString("BallID"), "Ball_2");
  PreferenceStore::CloseShared();
  Folders::Set({}, {});
}

}  // namespace
}  // namespace engine
