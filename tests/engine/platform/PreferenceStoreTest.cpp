/*
 * Checks that preferences survive reopening and crashes, and that a store which cannot be used is
 * moved aside with one warning while a fresh one takes its place. The fixture gives each test a
 * scratch folder with the store's path in a "config" subfolder, plus helpers to plant a foreign
 * database and to find the files moved aside. Most recovery tests follow one path: plant something
 * bad, capture the log, open the store, use it, then look at the warning, the kept file and a
 * reopened store. The last two tests use the process-wide shared store, whose place follows
 * Folders, so they clear Folders when they finish.
 */
#include "engine/platform/PreferenceStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/platform/Folders.h"
#include "engine/platform/ScratchFolder.h"
#include "support/BadFiles.h"

namespace engine {
namespace {

using testing::ScratchFolder;

class PreferenceStoreTest : public ::testing::Test {
 protected:
  // The "config" folder does not exist at first: either the test makes it or the store has to.
  std::filesystem::path file() const { return _folder / "config" / PreferenceStore::kFileName; }
  /// The stores moved aside so far, oldest name first (journals left out).
  std::vector<std::filesystem::path> kept() const {
    std::vector<std::filesystem::path> found;
    const std::string prefix = std::string(PreferenceStore::kFileName) + ".corrupt-";
    for (const auto& entry : std::filesystem::directory_iterator(_folder / "config")) {
      const std::string name = entry.path().filename().string();
      // SQLite names its journals after the database plus "-wal" or "-shm", so a journal moved
      // along with its store has the same prefix and would spoil the count.
      if (name.rfind(prefix, 0) == 0 && !name.ends_with("-wal") && !name.ends_with("-shm")) {
        found.push_back(entry.path());
      }
    }
    // Directory listings come in no fixed order; the names hold the time, so sorting them gives a
    // stable one.
    std::sort(found.begin(), found.end());
    return found;
  }
  /// Makes a valid SQLite file at file() from `sql`.
  void MakeDatabase(const std::string& sql) const {
    // SQLite creates a missing file but not a missing folder.
    std::filesystem::create_directories(file().parent_path());
    sqlite3* db = nullptr;
    // Fatal assertions need a function returning void, and they leave only this helper, not the
    // test that called it.
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Closed before the store under test opens the same file, so no lock or open connection is
    // left.
    sqlite3_close(db);
  }
  ScratchFolder _folder;
};

TEST_F(PreferenceStoreTest, ValuesOfEachTypeComeBackAfterReopening) {
  {
    // The inner scope closes this store, so the values read below come from the file and not from
    // memory.
    PreferenceStore store(file());
    store.SetInt("IsFirstSession", 0);
    store.SetFloat("Music", 0.35f);
    store.SetString("LevelID", "Level_2");
    store.SetString("Empty", "");
    store.SetInt("Overwritten", 1);
    store.SetInt("Overwritten", -7);
  }
  PreferenceStore store(file());
  // The defaults passed here differ from the stored values, so a lost value cannot pass for a kept
  // one: 0 was stored and 1 would be the answer if it were gone.
  EXPECT_EQ(store.GetInt("IsFirstSession", 1), 0);
  // Exact comparison is right here: a float widened to SQLite's 8-byte real and narrowed again is
  // unchanged.
  EXPECT_EQ(store.GetFloat("Music", 0.8f), 0.35f);
  EXPECT_EQ(store.GetString("LevelID"), "Level_2");
  // A stored empty string counts as present, so the default is not used.
  EXPECT_EQ(store.GetString("Empty", "default"), "");
  EXPECT_EQ(store.GetInt("Overwritten"), -7);
  EXPECT_TRUE(store.persistent());
}

TEST_F(PreferenceStoreTest, AbsentKeysAndOtherTypesAnswerTheDefault) {
  PreferenceStore store(file());
  store.SetString("SkinID", "Skin_1");
  EXPECT_EQ(store.GetInt("Missing", 42), 42);
  // The key exists but holds a string, so a read as another type gives the caller's default
  // instead of a conversion.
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
  // Pasted into a statement, the quote would end the literal and the rest would drop the table;
  // the read of "Keep" shows that the table is still there.
  const std::string hostile = "x'); DROP TABLE preferences; --";
  store.SetString(hostile, hostile);
  EXPECT_EQ(store.GetString(hostile), hostile);
  EXPECT_EQ(store.GetString("Keep"), "me");
  // Pasted into a DELETE, this key would turn the condition into one that matches every row, and
  // "Keep" would vanish.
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
  // Waiting for the child makes sure its write is over before the parent opens the file.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  PreferenceStore store(file());
  EXPECT_EQ(store.GetInt("LanguageLocalization", -1), 4);

  sqlite3* db = nullptr;
  // Write-ahead logging is recorded in the database file, so a separate connection can see the
  // mode that the store chose.
  ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  // The text belongs to the statement and must be compared before it is finalized.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

TEST_F(PreferenceStoreTest, AFileThatIsNoDatabaseIsMovedAsideAndAFreshStoreStarts) {
  const std::string garbage(3000, 'G');
  ScratchFolder::Write(file(), garbage);
  // Capturing starts before the store opens, because the warning comes from opening.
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
  ASSERT_EQ(kept().size(), 1u);
  EXPECT_NE(warnings[0].find(kept()[0].string()), std::string::npos) << warnings[0];
  EXPECT_EQ(ScratchFolder::Read(kept()[0]), garbage);
  // A store opened anew proves that the replacement was written to disk and not only held in
  // memory.
  EXPECT_EQ(PreferenceStore(file()).GetString("LevelID"), "Level_3");
}

TEST_F(PreferenceStoreTest, EachUnusableStoreIsKeptUnderANameOfItsOwn) {
  for (const std::string garbage : {"first garbage", "second garbage", "third garbage"}) {
    // The first letter is repeated 3000 times before the phrase, so the three contents can be told
    // apart. The store of each round closes at the end of the loop body, before the next garbage
    // overwrites its file.
    ScratchFolder::Write(file(), std::string(3000, garbage[0]) + garbage);
    PreferenceStore store(file());
    EXPECT_TRUE(store.persistent());
  }
  const auto files = kept();
  ASSERT_EQ(files.size(), 3u);
  // Compared as a set, because what matters is that no kept file replaced another, not which name
  // each one got.
  std::set<std::string> contents;
  for (const auto& path : files) contents.insert(ScratchFolder::Read(path));
  EXPECT_EQ(contents,
            (std::set<std::string>{std::string(3000, 'f') + "first garbage", std::string(3000, 's') + "second garbage",
                                   std::string(3000, 't') + "third garbage"}));
}

// One foreign database: `name` becomes the test's suffix, `sql` builds the file, and `why` is a
// piece of text the warning must contain.
struct ShapeCase {
  const char* name;
  const char* sql;
  const char* why;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

class PreferenceShapeTest : public PreferenceStoreTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(PreferenceShapeTest, ADatabaseOfAnotherShapeIsMovedAsideWithOneWarning) {
  MakeDatabase(GetParam().sql);
  LogCapture log;
  {
    PreferenceStore store(file());
    EXPECT_TRUE(store.persistent());
    // Every frame reads the store: none of these may warn again.
    for (int frame = 0; frame < 5; ++frame) {
      // The defaults show that nothing is carried over from the foreign database, not even its own
      // 'QualityLevel' row.
      EXPECT_EQ(store.GetInt("QualityLevel", 2), 2);
      EXPECT_EQ(store.GetString("LevelID", "none"), "none");
      EXPECT_EQ(store.GetFloat("Sound", 0.8f), 0.8f);
    }
    store.SetInt("QualityLevel", 3);
    EXPECT_EQ(store.GetInt("QualityLevel"), 3);
  }
  const auto warnings = log.Texts(LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
  EXPECT_NE(warnings[0].find(GetParam().why), std::string::npos) << warnings[0];
  ASSERT_EQ(kept().size(), 1u);
  EXPECT_NE(warnings[0].find(kept()[0].string()), std::string::npos) << warnings[0];
  // The other database is kept as it was.
  sqlite3* db = nullptr;
  // Opened read-only so that the check itself cannot change the kept file.
  ASSERT_EQ(sqlite3_open_v2(kept()[0].c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  // Opening alone reads almost nothing; the query makes SQLite parse the file and so proves that
  // it is still a database.
  EXPECT_EQ(sqlite3_exec(db, "SELECT * FROM sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  EXPECT_EQ(PreferenceStore(file()).GetInt("QualityLevel"), 3);
}

// The first two databases lack the table or its columns. The other three have the columns key,
// type and value but hold one row that does not fit, hence "1 values": a text under type 1, the
// type 9, and a blob as key.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PreferenceShapeTest,
    ::testing::Values(ShapeCase{"AnotherProgramsTables",
                                "CREATE TABLE scores (name TEXT, points INTEGER);"
                                "INSERT INTO scores VALUES ('a', 1)",
                                "no preferences table"},
                      ShapeCase{"OtherColumns",
                                "CREATE TABLE preferences (name TEXT, setting TEXT);"
                                "INSERT INTO preferences VALUES ('QualityLevel', 'high')",
                                "the columns name, setting"},
                      ShapeCase{"ATextWhereAnIntegerBelongs",
                                "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
                                " value NOT NULL); INSERT INTO preferences VALUES ('QualityLevel', 1, 'high')",
                                "1 values are not of their type"},
                      ShapeCase{"AnUnknownType",
                                "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
                                " value NOT NULL); INSERT INTO preferences VALUES ('LevelID', 9, 'Level_1')",
                                "1 values are not of their type"},
                      ShapeCase{"ABlobKey",
                                "CREATE TABLE preferences (key, type, value);"
                                " INSERT INTO preferences VALUES (x'00ff', 1, 1)",
                                "1 values are not of their type"}),
    [](const auto& info) { return std::string(info.param.name); });

class PreferenceBadFileTest : public PreferenceStoreTest,
                              public ::testing::WithParamInterface<testing_support::BadFile> {};

TEST_P(PreferenceBadFileTest, SomethingOtherThanAFileOfASaneSizeIsMovedAsideWithoutBlocking) {
  std::filesystem::create_directories(file().parent_path());
  // The size limit is handed over so that a case can be built in relation to it.
  GetParam().Make(file(), FileRead::kMaxSettingsBytes);
  LogCapture log;
  {
    PreferenceStore store(file());
    EXPECT_TRUE(store.persistent());
    store.SetString("LevelID", "Level_2");
  }
  const auto warnings = log.Texts(LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
  EXPECT_NE(warnings[0].find(GetParam().why), std::string::npos) << warnings[0];
  ASSERT_EQ(kept().size(), 1u);
  // The check is left to the case, since what was planted need not be a plain file that can be
  // read back.
  EXPECT_TRUE(GetParam().StillThere(kept()[0]));
  EXPECT_EQ(PreferenceStore(file()).GetString("LevelID"), "Level_2");
}

INSTANTIATE_TEST_SUITE_P(BadFiles, PreferenceBadFileTest, ::testing::ValuesIn(testing_support::BadFiles()),
                         testing_support::BadFileName());

TEST_F(PreferenceStoreTest, ADamagedDatabaseIsMovedAside) {
  {
    PreferenceStore store(file());
    // 400 values of 200 bytes are at least 80000 bytes, so the database spans many pages. Closing
    // the last connection folds the write-ahead log into the main file, which is why reading that
    // file alone is enough below.
    for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(200, 'v'));
  }
  // Scribble over the pages after the header, as a failing disk might.
  std::string bytes = ScratchFolder::Read(file());
  ASSERT_GT(bytes.size(), 8192u);
  // The first 4096 bytes stay intact, so the file still starts like a database and the damage lies
  // deeper. The cast keeps the low eight bits: at 4096 the product 126976 gives 0, at 4103 the
  // product 127193 gives 217.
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
  // A plain file stands where the folder should be, so the store can neither create nor open its
  // database.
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
  // Shared() is called again after each change instead of keeping a reference, because the change
  // of folder decides which store it answers with.
  Folders::Set(_folder / "data", _folder / "other");
  EXPECT_FALSE(PreferenceStore::Shared().HasKey("BallID"));
  Folders::Set(_folder / "data", _folder / "config");
  EXPECT_EQ(PreferenceStore::Shared().GetString("BallID"), "Ball_2");
  // Closed while the scratch folder still exists, since the fixture removes it right after the
  // test.
  PreferenceStore::CloseShared();
  Folders::Set({}, {});
}

TEST_F(PreferenceStoreTest, EachEngineOpensTheSharedStoreAfreshAndClosesItWhenItEnds) {
  Folders::Set(_folder / "data", _folder / "config");
  {
    Engine engine;
    PreferenceStore::Shared().SetString("BallID", "Ball_2");
  }
  // Closed with the Engine: the files can go, and the next Engine's store starts a new one.
  for (const char* journal : {"", "-wal", "-shm"}) std::filesystem::remove(file().string() + journal);
  {
    Engine engine;
    // A connection left open would still see the deleted file's content and find the key; its
    // absence, with a file on disk again, shows that a new store was opened.
    EXPECT_FALSE(PreferenceStore::Shared().HasKey("BallID"));
    EXPECT_TRUE(std::filesystem::exists(file()));
  }
  Folders::Set({}, {});
}

}  // namespace
}  // namespace engine
