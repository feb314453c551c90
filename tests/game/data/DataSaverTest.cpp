/*
 * Saves records through DataSaver, damages or blocks the file on disk, and checks what loads, what
 * is logged and which files remain. Encrypt and Decrypt work beside the store with the fixture's
 * cipher pair, so a test can plant chosen plain text in a save or look inside one. FileSizeLimit
 * makes writes fail within this process, while SavingChild lets a second process die in the middle
 * of a save. Two outcomes must stay apart: a file that was read but not decoded is moved aside,
 * and one that could not be read stays where it is and is not saved over.
 */
#include "game/data/DataSaver.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <optional>
#include <random>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/platform/Crypto.h"
#include "engine/platform/FileIo.h"
#include "game/data/DataSaverFixture.h"
#include "game/data/JsonSaves.h"
#include "support/BadFiles.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::LogLine;
using engine::testing::ScratchFolder;
using DataSaverTest = testing::DataSaverFixture;

// Built anew on each call, so a test may change its copy and still compare the loaded record with
// an unchanged one. The fields not set here keep their defaults.
JsonSaves SampleRecord() {
  JsonSaves record;
  record.score = 123456;
  record.achievementsSaves = {{"Ball_Fire", 3, false}, {"Skin_NewYear_1", 1, true}};
  record.openedMenuObjects = {"Level_1", "Skin_1", "Ball_1"};
  return record;
}

// Returns an empty string when either the Base64 or the cipher step fails, so callers see the
// failure as missing content.
std::string Decrypt(const std::string& base64, const CipherSettings& cipher) {
  const auto bytes = engine::Crypto::Base64Decode(base64);
  if (!bytes.ok()) return {};
  const auto plain = engine::Crypto::DecryptAes256Cbc(bytes.value(), cipher.key, cipher.iv);
  return plain.ok() ? plain.value() : std::string();
}

// Accepts text that is no JSON at all, which lets a test reach the parser and record checks behind
// a valid cipher layer. The result is taken unchecked, so the pair must have a usable key and iv.
std::string Encrypt(const std::string& text, const CipherSettings& cipher) {
  return engine::Crypto::Base64Encode(engine::Crypto::EncryptAes256Cbc(text, cipher.key, cipher.iv).value());
}

TEST_F(DataSaverTest, ARecordComesBackAsItWasSaved) {
  DataSaver::SaveData(SampleRecord(), "AndroidJsonSaves");
  LogCapture log;
  const auto loaded = DataSaver::LoadData<JsonSaves>("AndroidJsonSaves");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, SampleRecord());
  const std::string path = logged(saveFile());
  EXPECT_EQ(path.find('/'), std::string::npos);
  EXPECT_EQ(log.Lines(), (std::vector<LogLine>{{LogLevel::Info, "Loaded Data from: " + path}}));
  // The logged path uses backslashes, so the expected one is built with the platform's separators
  // and then converted: data-root/data becomes data-root\data.
  std::string expected = (_folder / "data-root" / "data" / "AndroidJsonSaves.txt").string();
  std::replace(expected.begin(), expected.end(), '/', '\\');
  EXPECT_EQ(path, expected);
}

TEST_F(DataSaverTest, TheFileIsBase64OfTheEncryptedIndentedJsonInKeyOrder) {
  DataSaver::SaveData(SampleRecord(), "AndroidJsonSaves");
  const std::string content = ScratchFolder::Read(saveFile());
  // Base64 writes four characters for every three bytes and pads the last group, so a whole file
  // has a length divisible by four.
  EXPECT_EQ(content.size() % 4, 0u);
  EXPECT_EQ(content.find_first_of("\r\n"), std::string::npos);
  const std::string json = Decrypt(content, kCipher);
  EXPECT_NE(json.find('\n'), std::string::npos) << "indented, over several lines";
  // Only ordered_json keeps the keys in the order of the text; the plain json type would sort them
  // and hide a changed order.
  const auto parsed = nlohmann::ordered_json::parse(json);
  std::vector<std::string> keys;
  for (const auto& [key, value] : parsed.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"isFirstSession", "language", "hasLoad", "score", "achievementsSaves",
                                            "openedMenuObjects"}));
  std::vector<std::string> achievementKeys;
  for (const auto& [key, value] : parsed["achievementsSaves"][0].items()) {
    achievementKeys.push_back(key);
  }
  EXPECT_EQ(achievementKeys, (std::vector<std::string>{"achievementID", "currentPointProgress", "opened"}));
  EXPECT_EQ(DataSaver::GetEncryptData("AndroidJsonSaves"), content);
}

// Holds because the key and iv come from the settings and nothing in the file varies by save; a
// time stamp or an iv drawn per save would break it.
TEST_F(DataSaverTest, IdenticalRecordsGiveIdenticalFiles) {
  DataSaver::SaveData(SampleRecord(), "AndroidJsonSaves");
  const std::string first = ScratchFolder::Read(saveFile());
  DataSaver::SaveData(SampleRecord(), "AndroidJsonSaves");
  EXPECT_EQ(ScratchFolder::Read(saveFile()), first);
}

TEST_F(DataSaverTest, AJsonTextOfWholeBlocksGainsAFullPaddingBlock) {
  JsonSaves record;
  std::string json;
  // Each added x makes the JSON one byte longer, so a multiple of the 16-byte cipher block is met
  // within 16 rounds.
  for (int length = 0;; ++length) {
    record.openedMenuObjects = {std::string(static_cast<std::size_t>(length), 'x')};
    json = nlohmann::ordered_json(record).dump(2);
    if (json.size() % 16 == 0) break;
  }
  DataSaver::SaveData(record, "AndroidJsonSaves");
  const auto stored = engine::Crypto::Base64Decode(*DataSaver::GetEncryptData("AndroidJsonSaves"));
  // The padding adds 1 to 16 bytes and is never left out, so JSON of 320 bytes is stored as 336.
  // Sizes are compared after Base64 decoding, since the text form is a third longer.
  EXPECT_EQ(stored.value().size(), json.size() + 16);
  EXPECT_EQ(DataSaver::LoadData<JsonSaves>("AndroidJsonSaves"), record);
}

TEST_F(DataSaverTest, CharactersOutsideAsciiComeBackAsQuestionMarks) {
  JsonSaves record;
  // One question mark replaces one character, not one byte: four two-byte characters give four,
  // two three-byte ones give two, and the four-byte one gives a single mark before the exclamation
  // mark. The lone FF byte, which is not valid UTF-8, also becomes one.
  record.openedMenuObjects = {"Skin_\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0", "\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x98\x80!",
                              "bad\xFF"};
  DataSaver::SaveData(record, "AndroidJsonSaves");
  const auto loaded = DataSaver::LoadData<JsonSaves>("AndroidJsonSaves");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->openedMenuObjects, (std::vector<std::string>{"Skin_????", "??", "?!", "bad?"}));
}

TEST_F(DataSaverTest, TheFirstStartReportsTheMissingFolderThenTheMissingFile) {
  {
    LogCapture log;
    EXPECT_FALSE(DataSaver::LoadData<JsonSaves>("AndroidJsonSaves"));
    EXPECT_EQ(log.Lines(), (std::vector<LogLine>{{LogLevel::Warning, "Directory does not exist"}}));
  }
  // Saving under another name creates the data folder but not the file asked for, so the next load
  // passes the folder check and stops at the file check.
  DataSaver::SaveData(SampleRecord(), "Other");
  EXPECT_TRUE(std::filesystem::exists(DataSaver::FileFor("Other")));
  LogCapture log;
  EXPECT_FALSE(DataSaver::LoadData<JsonSaves>("AndroidJsonSaves"));
  EXPECT_EQ(log.Lines(), (std::vector<LogLine>{{LogLevel::Info, "File does not exist"}}));
}

TEST_F(DataSaverTest, AnUndecodableFileIsLoggedQuarantinedAndGoneFromItsPlace) {
  // With a different key the cipher still runs, but the last block decrypts to noise. Noise can
  // end in valid padding by chance, about once in 256 keys; the fixed key and text make the
  // outcome the same on each run.
  const CipherSettings otherKey{"0123456789abcdef0123456789ABCDEX", kCipher.iv};
  const std::string valid = Encrypt(nlohmann::ordered_json(SampleRecord()).dump(2), kCipher);
  struct Case {
    const char* name;
    std::string content;
    const char* kind;
  };
  // The cases fail one layer deeper as the list goes on: Base64, block length, padding, JSON, then
  // the record's types. The cut-off text has 20 Base64 characters, which decode to 15 bytes, one
  // short of a block. The score 4294967296 is two to the power of 32, one more than 32 bits can
  // hold.
  const Case cases[] = {
      {"not Base64", "this is not base64!", "Base64Error"},
      {"cut off", valid.substr(0, 20), "BlockLengthError"},
      {"another key", Encrypt(nlohmann::ordered_json(SampleRecord()).dump(2), otherKey), "PaddingError"},
      {"not JSON", Encrypt("{\"score\": 12", kCipher), "JsonParseError"},
      {"not an object", Encrypt("[1, 2]", kCipher), "RecordError"},
      {"a text for the score", Encrypt("{\"score\": \"many\"}", kCipher), "RecordError"},
      {"a score beyond 32 bits", Encrypt("{\"score\": 4294967296}", kCipher), "RecordError"},
      {"a number in the list", Encrypt("{\"openedMenuObjects\": [\"a\", 2]}", kCipher), "RecordError"},
  };
  const std::string path = logged(saveFile());
  // The cases share one folder, so kept files pile up: the third case must find three of them, its
  // own and the two before it.
  std::vector<std::string> keptSoFar;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder::Write(saveFile(), c.content);
    LogCapture log;
    EXPECT_FALSE(DataSaver::LoadData<JsonSaves>("AndroidJsonSaves"));
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (LogLine{LogLevel::Info, "Loaded Data from: " + path}));
    EXPECT_EQ(lines[1].level, LogLevel::Info);
    EXPECT_THAT(lines[1].text, ::testing::StartsWith(std::string(c.kind) + ": "));
    EXPECT_FALSE(std::filesystem::exists(saveFile()));
    // Every undecodable file is kept under a name of its own, the earlier ones as they were.
    const auto files = kept();
    ASSERT_EQ(files.size(), keptSoFar.size() + 1);
    std::vector<std::string> contents;
    std::filesystem::path added;
    for (const auto& file : files) {
      contents.push_back(ScratchFolder::Read(file));
      // The new file is recognised by its content, which differs in each case; its path is then
      // needed for the expected log line.
      if (contents.back() == c.content) added = file;
    }
    ASSERT_FALSE(added.empty());
    EXPECT_EQ(lines[2].level, LogLevel::Warning);
    EXPECT_THAT(lines[2].text,
                ::testing::StartsWith("Kept the undecodable file as: " + logged(added) + " (to recover it, put the"));
    EXPECT_THAT(lines[2].text, ::testing::HasSubstr("cipher.json and rename it back to "
                                                    "AndroidJsonSaves.txt)"));
    keptSoFar.push_back(c.content);
    std::vector<std::string> expected = keptSoFar;
    // Sorting both lists leaves the order of the file names out of the comparison, while a lost,
    // doubled or altered file still shows.
    std::sort(contents.begin(), contents.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(contents, expected);
    log.Clear();
    // A second load finds nothing in the old place, so a bad file is reported and moved once, not
    // at each load.
    EXPECT_FALSE(DataSaver::LoadData<JsonSaves>("AndroidJsonSaves"));
    EXPECT_EQ(log.Lines(), (std::vector<LogLine>{{LogLevel::Info, "File does not exist"}}));
  }
}

TEST_F(DataSaverTest, ARecordNestedFarTooDeeplyIsUndecodableAndKept) {
  // The text is valid JSON with balanced braces, so nothing but the nesting limit can reject it.
  // Parsing by recursion without a limit could exhaust the stack at this depth.
  std::string deep = "{\"score\": 5, \"extra\": ";
  for (int i = 0; i < 120000; ++i) deep += "{\"a\":";
  deep += "1" + std::string(120000, '}') + "}";
  const std::string content = Encrypt(deep, kCipher);
  ScratchFolder::Write(saveFile(), content);
  LogCapture log;
  EXPECT_FALSE(DataSaver::LoadData<JsonSaves>("AndroidJsonSaves"));
  EXPECT_TRUE(log.Contains("JsonParseError: nested deeper than 256 levels"));
  ASSERT_EQ(kept().size(), 1u);
  EXPECT_EQ(ScratchFolder::Read(kept()[0]), content);
  // Moving the bad file aside frees its name, so the next save goes through; a file that could not
  // be read blocks saving instead.
  DataSaver::SaveData(SampleRecord(), "AndroidJsonSaves");
  EXPECT_EQ(DataSaver::LoadData<JsonSaves>("AndroidJsonSaves"), SampleRecord());
}

// Joins the save fixture with a BadFile parameter, so the test below runs once for each entry of
// BadFiles with a fresh folder.
class DataSaverBadFileTest : public testing::DataSaverFixture,
                             public ::testing::WithParamInterface<testing_support::BadFile> {};

TEST_P(DataSaverBadFileTest, ASaveThatIsNoFileOfASaneSizeIsUnreadableStaysAndIsNotSavedOver) {
  std::filesystem::create_directories(saveFile().parent_path());
  GetParam().Make(saveFile(), engine::FileRead::kMaxSettingsBytes);
  LogCapture log;
  EXPECT_FALSE(DataSaver::LoadData<JsonSaves>("AndroidJsonSaves"));
  const auto warnings = log.Texts(LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 2u) << ::testing::PrintToString(log.Texts());
  EXPECT_EQ(warnings[0], "Failed To Load Data from: " + logged(saveFile()));
  EXPECT_THAT(warnings[1], ::testing::StartsWith("Error: IoError: "));
  EXPECT_THAT(warnings[1], ::testing::HasSubstr(GetParam().why));
  // What could not be read may be progress: this run writes nothing over it.
  log.Clear();
  // The failed load has an effect beyond its result: a later save under the same name is refused
  // with HeldError, and the file must still be there afterwards.
  DataSaver::SaveData(SampleRecord(), "AndroidJsonSaves");
  const auto refused = log.Texts(LogLevel::Warning);
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_EQ(refused[0], "Failed To PlayerInfo Data to: " + logged(saveFile()));
  EXPECT_THAT(refused[1], ::testing::StartsWith("Error: HeldError: "));
  EXPECT_TRUE(GetParam().StillThere(saveFile()));
  EXPECT_TRUE(kept().empty());
  // Size is compared for the oversize kind alone. One byte above the limit is the smallest size
  // that must be refused, and finding it unchanged shows that nothing cut or replaced the file.
  if (GetParam().kind == testing_support::BadFile::Kind::Oversize) {
    EXPECT_EQ(std::filesystem::file_size(saveFile()), engine::FileRead::kMaxSettingsBytes + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(BadFiles, DataSaverBadFileTest, ::testing::ValuesIn(testing_support::BadFiles()),
                         testing_support::BadFileName());

TEST_F(DataSaverTest, MissingKeysKeepTheirDefaultsAndUnknownKeysAreIgnored) {
  // A null list counts as a missing key, so achievementsSaves keeps its default, and the unknown
  // key does not make the load fail.
  ScratchFolder::Write(saveFile(), Encrypt("{\"score\": 7, \"extra\": [1], \"achievementsSaves\": "
                                           "null}",
                                           kCipher));
  const auto loaded = DataSaver::LoadData<JsonSaves>("AndroidJsonSaves");
  ASSERT_TRUE(loaded);
  JsonSaves expected;
  expected.score = 7;
  EXPECT_EQ(*loaded, expected);
}

// The file as this build writes it, kept so that a change to the reader cannot silently stop
// reading the progress players already have on their devices.
TEST_F(DataSaverTest, ASaveFileOfTodaysFormatStillLoads) {
  const std::string stored =
      ScratchFolder::Read(std::filesystem::path(TUMBLE_FIXTURE_DIR) / "saves" / "AndroidJsonSaves.txt");
  // Stops here if the fixture gave no text; otherwise the reader would be blamed for an empty
  // save.
  ASSERT_FALSE(stored.empty());
  ScratchFolder::Write(saveFile(), stored);
  const auto loaded = DataSaver::LoadData<JsonSaves>("AndroidJsonSaves");
  ASSERT_TRUE(loaded);
  JsonSaves expected;
  expected.score = 48213;
  // 2147483647 is the largest signed 32-bit number, so the fixture also covers the upper end of
  // the progress value.
  expected.achievementsSaves = {
      {"Ball_Fire", 3, false}, {"Skin_NewYear_1", 1, true}, {"Level_Master", 2147483647, false}};
  expected.openedMenuObjects = {"Level_1", "Skin_1", "Ball_1", "Caf? Level"};
  EXPECT_EQ(*loaded, expected);
  // Saving what was read writes the same bytes again: the format is today's, not a look-alike.
  DataSaver::SaveData(*loaded, "AndroidJsonSaves");
  // Equal bytes need the same cipher pair, key order, indentation and Base64 form, so a change to
  // any of them shows here even if loading still works.
  EXPECT_EQ(ScratchFolder::Read(saveFile()), stored);
}

// Files larger than a few bytes cannot be written while it lives: writes fail with EFBIG (the
// signal that would end the process is ignored meanwhile).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &_before);
    // Set before the limit, so that no write can meet the limit while the signal would still end
    // the process.
    _handler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays, because an ordinary process cannot
    // raise it again and the destructor could not restore the old value.
    const rlimit limit{bytes, _before.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Undoes the constructor in reverse: the old limit returns before the signal gets its old
  // handler back.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &_before);
    std::signal(SIGXFSZ, _handler);
  }
  // Not copyable, since each copy would restore the process-wide settings once more, possibly over
  // a limit set later.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit _before{};
  void (*_handler)(int) = nullptr;
};

TEST_F(DataSaverTest, AWriteThatFailsIsLoggedAndKeepsThePreviousSave) {
  DataSaver::SaveData(SampleRecord(), "AndroidJsonSaves");
  const std::string before = ScratchFolder::Read(saveFile());
  JsonSaves changed = SampleRecord();
  changed.score = 1;
  LogCapture log;
  {
    // Even one encrypted block takes 24 Base64 characters, so no save fits into 16 bytes. The
    // limit acts on the whole process, so the scope ends right after the save, before results are
    // read or reported.
    const FileSizeLimit limit(16);
    DataSaver::SaveData(changed, "AndroidJsonSaves");
  }
  const auto warnings = log.Texts(LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0], "Failed To PlayerInfo Data to: " + logged(saveFile()));
  // rfind with position 0 tests for a prefix; the rest of the message is left open.
  EXPECT_EQ(warnings[1].rfind("Error: IoError: Cannot write the file: ", 0), 0u) << warnings[1];
  EXPECT_EQ(ScratchFolder::Read(saveFile()), before);
  EXPECT_EQ(DataSaver::LoadData<JsonSaves>("AndroidJsonSaves"), SampleRecord());
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(saveFile().parent_path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"AndroidJsonSaves.txt"}) << "no temporary file left";
}

TEST_F(DataSaverTest, AFolderThatCannotBeCreatedIsAFailedWrite) {
  // A plain file in the place of a parent folder stops the creation for every user, whereas
  // missing permissions would not stop root.
  ScratchFolder::Write(_folder / "data-root", "a file where the data folder belongs");
  LogCapture log;
  DataSaver::SaveData(SampleRecord(), "AndroidJsonSaves");
  const auto warnings = log.Texts(LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0], "Failed To PlayerInfo Data to: " + logged(saveFile()));
}

TEST_F(DataSaverTest, AFileThatCannotBeReadStays) {
  // A folder at the save's path cannot be read as a file, and the entry inside it reveals whether
  // the path was moved or cleared.
  std::filesystem::create_directories(saveFile() / "not a file");
  LogCapture log;
  EXPECT_FALSE(DataSaver::LoadData<JsonSaves>("AndroidJsonSaves"));
  const auto warnings = log.Texts(LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0], "Failed To Load Data from: " + logged(saveFile()));
  EXPECT_EQ(warnings[1].rfind("Error: ", 0), 0u);
  EXPECT_TRUE(std::filesystem::exists(saveFile() / "not a file"));
  log.Clear();
  EXPECT_FALSE(DataSaver::GetEncryptData("AndroidJsonSaves"));
  EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 2u);
}

TEST_F(DataSaverTest, RawReadsAndDeletesOfAbsentFilesSayNothing) {
  LogCapture log;
  EXPECT_FALSE(DataSaver::GetEncryptData("AndroidJsonSaves"));
  EXPECT_FALSE(DataSaver::DeleteData("AndroidJsonSaves"));
  // Creates the folder, so the silent calls are tried both without a folder and without a file.
  // The empty log also shows that a successful save writes no line.
  DataSaver::SaveData(SampleRecord(), "Other");
  EXPECT_FALSE(DataSaver::GetEncryptData("AndroidJsonSaves"));
  EXPECT_FALSE(DataSaver::DeleteData("AndroidJsonSaves"));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(DataSaver::DeleteData("Other"));
  EXPECT_FALSE(std::filesystem::exists(DataSaver::FileFor("Other")));
  EXPECT_EQ(DataSaver::GetPath(), (_folder / "data-root" / "data").string());
}

// A child that saves two records in turn, forever, and reports each finished save on a pipe.
class SavingChild {
 public:
  // In the parent the constructor returns at once; in the child it never does, so the copied test
  // code after it does not run there. If the pipe or the fork fails, started() is false.
  SavingChild(const JsonSaves& first, const JsonSaves& second, std::optional<rlim_t> sizeLimit) {
    int ends[2];
    if (::pipe(ends) != 0) return;
    _pid = ::fork();
    // The parent closes its copy of the write end, so AwaitSave sees the end of the pipe when the
    // child dies instead of blocking.
    if (_pid != 0) {
      ::close(ends[1]);
      _read = ends[0];
      return;
    }
    ::close(ends[0]);
    for (int count = 0;; ++count) {
      // The limit makes the kernel kill the child inside a write (SIGXFSZ), after one whole save.
      if (count == 1 && sizeLimit) {
        const rlimit limit{*sizeLimit, *sizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      // Even counts save the first record and odd counts the second, so the save that meets the
      // size limit, number 1, is the second record.
      DataSaver::SaveData(count % 2 == 0 ? first : second, "AndroidJsonSaves");
      const char saved = 1;
      // _exit skips the exit handlers and destructors the child inherited from the test process.
      if (::write(ends[1], &saved, 1) != 1) ::_exit(1);
    }
  }
  ~SavingChild() {
    if (_pid > 0) {
      ::kill(_pid, SIGKILL);
      Wait();
    }
    if (_read >= 0) ::close(_read);
  }
  bool started() const { return _pid > 0; }
  // Blocks until a save is reported and returns false once the child is gone and the pipe is
  // empty. A byte left from an earlier save is returned at once.
  bool AwaitSave() {
    char saved = 0;
    return ::read(_read, &saved, 1) == 1;
  }
  // Must come before Wait, which sets _pid to -1; kill would take that number to mean every
  // process it may signal. The child still has to be collected with Wait.
  void Kill() { ::kill(_pid, SIGKILL); }
  /// The signal that ended the child, 0 if it exited.
  int Wait() {
    int status = 0;
    ::waitpid(_pid, &status, 0);
    // Marks the child as collected, so the destructor does not signal a process number the system
    // may have given away again.
    _pid = -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }

 private:
  pid_t _pid = -1;
  int _read = -1;
};

// Appends to the sample's three objects, so Numbered("Small_", 10) holds 13, ending in Small_0 to
// Small_9. Different prefixes make the records tell apart in a comparison.
JsonSaves Numbered(const std::string& prefix, int count) {
  JsonSaves record = SampleRecord();
  for (int i = 0; i < count; ++i) record.openedMenuObjects.push_back(prefix + std::to_string(i));
  return record;
}

TEST_F(DataSaverTest, AProcessKilledInsideAWriteLeavesTheLastWholeSave) {
  const JsonSaves small = Numbered("Small_", 10);
  const JsonSaves large = Numbered("A_much_larger_record_", 2000);
  DataSaver::SaveData(small, "AndroidJsonSaves");
  // Four times the small file leaves room for the child's first save, but not for the large
  // record, whose added names alone exceed 44000 characters.
  const auto limit = static_cast<rlim_t>(std::filesystem::file_size(saveFile()) * 4);
  SavingChild child(small, large, limit);
  ASSERT_TRUE(child.started());
  // This signal proves that the child died in a write beyond the limit, with no chance to tidy up.
  EXPECT_EQ(child.Wait(), SIGXFSZ);
  EXPECT_EQ(DataSaver::LoadData<JsonSaves>("AndroidJsonSaves"), small);
}

TEST_F(DataSaverTest, AProcessKilledWhileSavingInALoopNeverLeavesAnUndecodableFile) {
  const JsonSaves first = Numbered("First_", 300);
  const JsonSaves second = Numbered("Second_object_with_a_longer_name_", 300);
  // The fixed seed repeats the random sequence, though the delays still scale with the measured
  // time of a save.
  std::mt19937 random(7);
  for (int round = 0; round < 60; ++round) {
    SavingChild child(first, second, std::nullopt);
    ASSERT_TRUE(child.started());
    // Kill at an even spread of moments within one save, whatever a save costs on this machine.
    ASSERT_TRUE(child.AwaitSave());
    // The first report ends the wait for the child's start, so the time to the second one measures
    // about one save. If that is 800 microseconds, the kill comes 0 to 800 later.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(child.AwaitSave());
    const auto cycle = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<long>(0, cycle.count())(random)));
    child.Kill();
    // The child must be gone before the load, or it could still be replacing the file being read.
    child.Wait();

    const auto loaded = DataSaver::LoadData<JsonSaves>("AndroidJsonSaves");
    ASSERT_TRUE(loaded) << "round " << round;
    // Either record is right, since the kill may fall before or after the new save takes its
    // place; a missing or mixed file is not.
    EXPECT_TRUE(*loaded == first || *loaded == second);
  }
}

}  // namespace
}  // namespace game
