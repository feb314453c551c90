/*
 * Checks how a cipher key and iv are read from JSON, which of two files wins, and that no key text
 * reaches an error or a log line. Read judges one file, while Resolve chooses between the shipped
 * file and the override and logs what it rejects. The parameterized suite feeds Resolve many kinds
 * of broken override. The last tests go through DataSaver, which finds its pair in the files once
 * its fixed cipher has been cleared.
 */
#include "game/data/CipherSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "game/data/DataSaverFixture.h"
#include "game/data/JsonSaves.h"
#include "support/BadFiles.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::testing::ScratchFolder;

// A run of one repeated letter makes any leaked piece of the key easy to find with a substring
// search.
const std::string kKey = "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK";
const std::string kIv = "IIIIIIIIIIIIIIII";

// The values are pasted in without escaping, so a quote or backslash in either would break the
// JSON.
std::string SettingsJson(const std::string& key, const std::string& iv) {
  return "{\"key\": \"" + key + "\", \"iv\": \"" + iv + "\"}";
}

TEST(CipherSettingsTest, OnlyAPairOf32And16AsciiCharactersIsAccepted) {
  ScratchFolder folder;
  const std::pair<const char*, std::string> bad[] = {
      {"not JSON", "{\"key\": "},
      {"not an object", "[\"" + kKey + "\"]"},
      {"no iv", "{\"key\": \"" + kKey + "\"}"},
      {"a number", "{\"key\": 12, \"iv\": \"" + kIv + "\"}"},
      {"short key", SettingsJson(kKey.substr(1), kIv)},
      {"long iv", SettingsJson(kKey, kIv + "I")},
      // 32 bytes, but 16 characters outside ASCII.
      {"not ASCII", SettingsJson(
                        std::string(16, 'K') +
                            [] {
                              std::string s;
                              // Eight two-byte characters add 16 bytes, so with the 16 letters
                              // before them the key is 32 bytes long but only 24 characters. A
                              // check of the byte length alone would accept it.
                              for (int i = 0; i < 8; ++i) s += "\xC3\xA9";
                              return s;
                            }(),
                        kIv)},
  };
  for (const auto& [name, content] : bad) {
    ScratchFolder::Write(folder / "cipher.json", content);
    const auto settings = CipherSettings::Read(folder / "cipher.json");
    ASSERT_FALSE(settings.ok()) << name;
    EXPECT_THAT(settings.error(), ::testing::StartsWith("FormatError: ")) << name;
    // Eight characters are enough to catch an error message that quotes just the beginning of the
    // key.
    EXPECT_EQ(settings.error().find(kKey.substr(0, 8)), std::string::npos) << name;
  }
  ScratchFolder::Write(folder / "cipher.json", SettingsJson(kKey, kIv));
  const auto settings = CipherSettings::Read(folder / "cipher.json");
  ASSERT_TRUE(settings.ok());
  EXPECT_EQ(settings.value().key, kKey);
  EXPECT_EQ(settings.value().iv, kIv);
}

TEST(CipherSettingsTest, TheConfigurationFileReplacesTheShippedPairUnlessItIsBroken) {
  ScratchFolder folder;
  const auto shipped = folder / "shipped.json";
  const auto override = folder / "config" / "cipher.json";
  const std::string otherKey(32, 'O');
  ScratchFolder::Write(shipped, SettingsJson(kKey, kIv));
  {
    // The inner scope ends this capture before the later one starts. The override does not exist
    // yet, and its absence must be silent.
    LogCapture log;
    EXPECT_EQ(CipherSettings::Resolve(shipped, override)->key, kKey);
    EXPECT_TRUE(log.Lines().empty());
  }
  ScratchFolder::Write(override, SettingsJson(otherKey, kIv));
  EXPECT_EQ(CipherSettings::Resolve(shipped, override)->key, otherKey);

  // Dropping two characters leaves a key of 30, so the override is rejected and the shipped pair
  // is used with one warning.
  ScratchFolder::Write(override, SettingsJson(otherKey.substr(2), kIv));
  LogCapture log;
  EXPECT_EQ(CipherSettings::Resolve(shipped, override)->key, kKey);
  const auto warnings = log.Texts(LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(override.string()), std::string::npos);

  // Now both files are unusable, since the override still holds the 30-character key, and Resolve
  // has nothing to return.
  ScratchFolder::Write(shipped, "{}");
  log.Clear();
  EXPECT_FALSE(CipherSettings::Resolve(shipped, override));
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
  for (const auto& line : log.Texts()) {
    // 28 letters fit inside the 30-character key in the override, so the search would find that
    // key if it were logged.
    EXPECT_EQ(line.find(otherKey.substr(4)), std::string::npos) << line;
    EXPECT_EQ(line.find(kKey), std::string::npos) << line;
  }
}

// One way to spoil the override: `make` puts the broken thing at the given path, and `why` is text
// the warning must contain. `name` becomes part of the test name, so it must be unique and use
// only letters, digits or underscores.
struct OverrideCase {
  const char* name;
  std::function<void(const std::filesystem::path&)> make;
  const char* why;
};

// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const OverrideCase& c, std::ostream* out) { *out << c.name; }

std::vector<OverrideCase> BrokenOverrides() {
  std::vector<OverrideCase> cases;
  for (const testing_support::BadFile& bad : testing_support::BadFiles()) {
    // `bad` is captured by copy because the lambda runs in the test body, long after this loop has
    // ended.
    cases.push_back(
        {bad.name, [bad](const auto& path) { bad.Make(path, engine::FileRead::kMaxSettingsBytes); }, bad.why});
  }
  // 100,000 levels are far beyond the limit of 256. A parser that recursed once per level could
  // exhaust the stack on such input.
  cases.push_back(
      {"NestedFarTooDeeply",
       [](const auto& path) { ScratchFolder::Write(path, std::string(100000, '[') + std::string(100000, ']')); },
       "FormatError: nested deeper than 256 levels"});
  // The missing colon after iv breaks the JSON while a 32-letter key stands in the text, so the
  // test can look for that key in the warning. The expected reason stops before the byte number,
  // which is left open.
  cases.push_back(
      {"NotJson",
       [](const auto& path) { ScratchFolder::Write(path, "{\"key\": \"" + std::string(32, 'S') + "\" iv}"); },
       "FormatError: not valid JSON (byte "});
  return cases;
}

class BrokenOverrideTest : public ::testing::TestWithParam<OverrideCase> {};

TEST_P(BrokenOverrideTest, IsLoggedByItsPathAndIgnoredWithoutBlocking) {
  ScratchFolder folder;
  const auto shipped = folder / "shipped.json";
  const auto override = folder / "config" / "cipher.json";
  ScratchFolder::Write(shipped, SettingsJson(kKey, kIv));
  // The folder is made here so that a case need not create it before spoiling the path.
  std::filesystem::create_directories(override.parent_path());
  GetParam().make(override);
  LogCapture log;
  const auto resolved = CipherSettings::Resolve(shipped, override);
  ASSERT_TRUE(resolved);
  EXPECT_EQ(resolved->key, kKey);
  const auto warnings = log.Texts(LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(log.Texts());
  EXPECT_THAT(warnings[0], ::testing::StartsWith("Ignored the cipher settings in " + override.string()));
  EXPECT_THAT(warnings[0], ::testing::HasSubstr(GetParam().why));
  EXPECT_EQ(warnings[0].find("SSSS"), std::string::npos) << "never a part of a key";
}

INSTANTIATE_TEST_SUITE_P(Overrides, BrokenOverrideTest, ::testing::ValuesIn(BrokenOverrides()),
                         [](const auto& info) { return std::string(info.param.name); });

using ShippedCipherTest = testing::DataSaverFixture;

TEST_F(ShippedCipherTest, SavesUseTheShippedPairOrTheOneInTheConfigurationFolder) {
  // Clearing the fixed pair makes the next save look for one in the files.
  DataSaver::SetCipher(std::nullopt);
  const auto shipped = CipherSettings::Read(DataSaver::ShippedCipherFile());
  ASSERT_TRUE(shipped.ok()) << shipped.error();
  JsonSaves record;
  record.score = 99;
  DataSaver::SaveData(record, "AndroidJsonSaves");
  // Fixing the expected pair before loading proves which one encrypted the save, because another
  // pair would not give the record back.
  DataSaver::SetCipher(shipped.value());
  EXPECT_EQ(DataSaver::LoadData<JsonSaves>("AndroidJsonSaves"), record);

  // The pair has to be cleared again, or the save below would go on using the one fixed above.
  DataSaver::SetCipher(std::nullopt);
  ScratchFolder::Write(_folder / "config" / "cipher.json", SettingsJson(kKey, kIv));
  // A different score keeps the second load from passing on the content of the first save.
  record.score = 100;
  DataSaver::SaveData(record, "AndroidJsonSaves");
  DataSaver::SetCipher(CipherSettings{kKey, kIv});
  EXPECT_EQ(DataSaver::LoadData<JsonSaves>("AndroidJsonSaves"), record);
}

TEST_F(ShippedCipherTest, WithoutAnyUsablePairTheSaveFileIsLeftAlone) {
  DataSaver::SaveData(JsonSaves{}, "AndroidJsonSaves");
  // This file was written with the fixture's pair, so it is a good save that merely cannot be read
  // for now.
  const std::string before = ScratchFolder::Read(saveFile());
  DataSaver::SetCipher(std::nullopt);
  DataSaver::SetShippedCipherFile(_folder / "missing.json");
  LogCapture log;
  EXPECT_FALSE(DataSaver::LoadData<JsonSaves>("AndroidJsonSaves"));
  DataSaver::SaveData(JsonSaves{}, "AndroidJsonSaves");
  // TearDown resets the cipher and the folders but not this path, so it is put back here for the
  // tests that follow.
  DataSaver::SetShippedCipherFile({});
  EXPECT_EQ(ScratchFolder::Read(saveFile()), before);
  // Having no key says nothing about the file, so it must not be set aside as undecodable.
  EXPECT_TRUE(kept().empty());
  EXPECT_EQ(log.Texts(LogLevel::Warning),
            (std::vector<std::string>{"Failed To PlayerInfo Data to: " + logged(saveFile()),
                                      "Error: CipherError: no usable cipher settings"}));
}

}  // namespace
}  // namespace game
