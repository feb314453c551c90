/*
 * Checks that saves are written as the right text and survive the reduction to ASCII. A record is
 * written once in a single pass and once through a JSON tree, and both texts must agree byte for
 * byte. The file is then compared with the same text turned to ASCII, encrypted and encoded. A
 * second suite tests the ASCII step alone, with wide characters placed at different offsets.
 */
#include "game/data/DataSaverJsonWriter.h"

#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/Crypto.h"
#include "engine/platform/ScratchFolder.h"
#include "game/data/DataSaver.h"
#include "game/data/DataSaverFixture.h"
#include "game/data/JsonSaves.h"

namespace game {
namespace {

using engine::testing::ScratchFolder;

struct RecordCase {
  const char* name;
  JsonSaves record;
};

void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

// The fields not passed in keep their defaults.
JsonSaves With(std::int32_t score, std::vector<AchievementSave> achievements, std::vector<std::string> opened) {
  JsonSaves record;
  record.score = score;
  record.achievementsSaves = std::move(achievements);
  record.openedMenuObjects = std::move(opened);
  return record;
}

// The rows aim at the limits of the writer: the extreme 32-bit values, empty strings, characters
// that need escaping and multi-byte text. The string with a null byte is given an explicit length,
// as it would otherwise end there. The invalid row holds a stray byte, an overlong form, a cut
// sequence, a surrogate half, loose continuation bytes and a value above U+10FFFF.
const RecordCase kRecords[] = {
    {"Defaults", JsonSaves{}},
    {"OneOfEach", With(42, {{"Ball_Fire", 3, true}}, {"Level_1"})},
    {"Several", With(123456, {{"A", 0, false}, {"B", -7, true}, {"", 1, false}}, {"Level_1", "Skin_1", "", "Ball_1"})},
    {"LowestScore", With(INT32_MIN, {{"Min", INT32_MIN, false}}, {})},
    {"HighestScore", With(INT32_MAX, {}, {"Max"})},
    {"EscapedCharacters", With(1, {{"quote\" backslash\\ slash/", 1, true}},
                               {"tab\tnew\nline\rcr", "\b\f", std::string("nul\0one\x01unit\x1f", 14), "del\x7f"})},
    {"OutsideAscii", With(2, {{"Skin_\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0", 5, false}},
                          {"\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x98\x80!", "tail \"\xC3\xA9\""})},
    {"InvalidUtf8",
     With(3, {{"bad\xFF", 1, false}}, {"\xC0\xAF", "\xE6\x97", "\xED\xA0\x80", "ok\x80\x80x", "\xF4\x90\x80\x80"})},
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SaveJsonWriterTest : public testing::DataSaverFixture, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(SaveJsonWriterTest, TheOnePassTextIsTheTreesTextAndTheFileStaysTheSame) {
  const JsonSaves& record = GetParam().record;
  // The ordered type keeps the fields in insertion order where plain json would sort them. The
  // replace handler swaps invalid UTF-8 for the replacement character; the default handler would
  // throw on the InvalidUtf8 row.
  const std::string tree =
      nlohmann::ordered_json(record).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  std::string written;
  SaveJsonWriter writer(written);
  WriteRecord(writer, record);
  EXPECT_EQ(written, tree);

  DataSaver::SaveData(record, "AndroidJsonSaves");
  // Key and iv are fixed by the fixture, so equal text gives equal ciphertext and the whole file
  // can be compared.
  const std::string expected = engine::Crypto::Base64Encode(
      engine::Crypto::EncryptAes256Cbc(DataSaver::ToAscii(tree), kCipher.key, kCipher.iv).value());
  EXPECT_EQ(ScratchFolder::Read(saveFile()), expected);
}

INSTANTIATE_TEST_SUITE_P(Records, SaveJsonWriterTest, ::testing::ValuesIn(kRecords),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain TEST_F on a parameterized fixture runs once and has no parameter, so GetParam must not
// be called here.
TEST_F(SaveJsonWriterTest, ALongerSaveAfterAShorterOneIsWholeAndAShorterOneAfterItHasNoTail) {
  const JsonSaves big = With(9, {{"Achievement", 1, true}}, std::vector<std::string>(300, "Object"));
  const JsonSaves small = With(1, {}, {"x"});
  // Going from small to big and back covers both growing and shrinking; bytes left over from the
  // 300 entries would spoil the last load.
  for (const JsonSaves* record : {&small, &big, &small}) {
    DataSaver::SaveData(*record, "AndroidJsonSaves");
    EXPECT_EQ(DataSaver::LoadData<JsonSaves>("AndroidJsonSaves"), *record);
  }
}

struct AsciiCase {
  const char* name;
  std::string text;
  std::string ascii;
};

void PrintTo(const AsciiCase& c, std::ostream* out) { *out << c.name; }

// Eight ASCII bytes let a case put a character at a chosen distance from an eight-byte boundary.
const std::string kEight = "01234567";

class ToAsciiTest : public ::testing::TestWithParam<AsciiCase> {};

TEST_P(ToAsciiTest, EveryCharacterOutsideAsciiBecomesOneQuestionMarkWherever) {
  EXPECT_EQ(DataSaver::ToAscii(GetParam().text), GetParam().ascii);
  // Both variants must agree, although here the text shrinks inside its own buffer: a four-byte
  // character leaves one question mark.
  std::string inPlace = GetParam().text;
  DataSaver::ToAsciiInPlace(inPlace);
  EXPECT_EQ(inPlace, GetParam().ascii);
}

// In LastOfAWord the two bytes sit at offsets 7 and 8, across the boundary, and still give one
// mark. Two stray continuation bytes give two marks, while a sequence cut after two bytes gives
// one. Some literals are split because a hex escape would otherwise swallow the digits or the
// letter f that follow it.
INSTANTIATE_TEST_SUITE_P(Texts, ToAsciiTest,
                         ::testing::Values(AsciiCase{"Empty", "", ""},
                                           AsciiCase{"AllAscii", kEight + kEight + "abc", kEight + kEight + "abc"},
                                           AsciiCase{"FirstByte", "\xC3\xA9" + kEight, "?" + kEight},
                                           AsciiCase{"LastOfAWord", "0123456\xC3\xA9", "0123456?"},
                                           AsciiCase{"FirstOfTheSecondWord", kEight + "\xE6\x97\xA5z", kEight + "?z"},
                                           AsciiCase{"InTheTailAfterWords", kEight + kEight + "ab\xF0\x9F\x98\x80",
                                                     kEight + kEight + "ab?"},
                                           AsciiCase{"StrayContinuationBytes", kEight + "\x80\x80", kEight + "??"},
                                           AsciiCase{"AloneAtTheStartOfAWord",
                                                     "\xFF"
                                                     "1234567" +
                                                         kEight,
                                                     "?1234567" + kEight},
                                           AsciiCase{"AloneInTheMiddleOfAWord",
                                                     kEight + "abc\xC3\xA9"
                                                              "fgh",
                                                     kEight + "abc?fgh"},
                                           AsciiCase{"CutSequence", kEight + "\xE6\x97", kEight + "?"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
