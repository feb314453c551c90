/*
 * Pins down the layout that tools::FormatJsonText gives JSON and the messages it refuses bad text
 * with, then checks tools::FormatJsonFile on real files. Two tables drive the text tests: one
 * pairs an input with its exact output and formats that output a second time, the other pairs a
 * bad input with its exact error. The file tests work in a scratch folder and show when the file
 * is written, what the returned flag means and that a refused file keeps its contents.
 */
#include "JsonFormat.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/ScratchFolder.h"
#include "support/CaseNames.h"

namespace {

struct LayoutCase {
  const char* name;
  std::string text;
  std::string formatted;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in a
// failure instead of the struct's raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class JsonLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(JsonLayoutTest, WritesTheHouseLayoutAndKeepsIt) {
  const auto formatted = tools::FormatJsonText(GetParam().text);
  ASSERT_TRUE(formatted.ok()) << formatted.error();
  EXPECT_EQ(formatted.value(), GetParam().formatted);
  // A file in the layout is left exactly as it is.
  const auto again = tools::FormatJsonText(formatted.value());
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(again.value(), formatted.value());
}

// 120 characters of one line: the indent, the key, the list and the comma after it.
const std::string kLongList = [] {
  // The list is 111 characters: 2 for "[1", 108 for the 36 repeats and 1 for the bracket. The
  // indent and the key "kx" add 8 and the comma 1, which makes exactly 120; the key "kxy" makes it
  // 121.
  std::string list = "[1";
  for (int i = 0; i < 36; ++i) list += ", 1";
  return list + "]";
}();

// 50 letters of two bytes each and 40 of one: with the indent and key, a line of 167 bytes but 117
// characters, so it fits.
const std::string kWideLine = [] {
  std::string word;
  for (int i = 0; i < 50; ++i) word += "\xD0\xB4";
  return "{\"ru\": \"" + word + "\", \"en\": \"" + std::string(40, 'd') + "\"}";
}();

// Below the top level, a list or object stays on one line while it spans at most two levels and
// the line, with indent and comma, has at most 120 characters. A list of objects that hold lists
// is three levels, so it opens, while each object inside it is two and stays whole.
INSTANTIATE_TEST_SUITE_P(
    Layouts, JsonLayoutTest,
    ::testing::Values(
        LayoutCase{"numbers stay on one line", "{\"position\": [\n  0,\n  1.5,\n  -2\n]}",
                   "{\n  \"position\": [0, 1.5, -2]\n}\n"},
        LayoutCase{"keys keep the order they were written in", R"({"z": 1, "a": 2, "m": 3})",
                   "{\n  \"z\": 1,\n  \"a\": 2,\n  \"m\": 3\n}\n"},
        LayoutCase{"two levels share a line", R"({"key": {"time": 0, "value": [1, 1, 1]}})",
                   "{\n  \"key\": {\"time\": 0, \"value\": [1, 1, 1]}\n}\n"},
        LayoutCase{"three levels open one member per line", R"({"keys": [{"time": 0, "value": [1]}, {"time": 1}]})",
                   "{\n  \"keys\": [\n    {\"time\": 0, \"value\": [1]},\n    {\"time\": 1}\n  ]\n}\n"},
        LayoutCase{"each level opens only as far as it must", R"({"a": [{"keys": [{"time": 0}]}]})",
                   "{\n  \"a\": [\n    {\n      \"keys\": [{\"time\": 0}]\n    }\n  ]\n}\n"},
        LayoutCase{"the top level always opens", "[1, 2]", "[\n  1,\n  2\n]\n"},
        LayoutCase{"empty lists and objects stay closed", R"({"a": [], "b": {}})", "{\n  \"a\": [],\n  \"b\": {}\n}\n"},
        LayoutCase{"a line of exactly 120 characters stays whole", "{\"kx\": " + kLongList + ", \"e\": 0}",
                   "{\n  \"kx\": " + kLongList + ",\n  \"e\": 0\n}\n"},
        LayoutCase{"one character more opens it", "{\"kxy\": " + kLongList + ", \"e\": 0}",
                   "{\n  \"kxy\": [\n" +
                       [] {
                         // 36 lines end in a comma and the 37th does not, matching the 37 ones in
                         // kLongList. The four spaces are the indent of a list one level inside
                         // the top object.
                         std::string lines;
                         for (int i = 0; i < 36; ++i) lines += "    1,\n";
                         return lines + "    1\n  ],\n  \"e\": 0\n}\n";
                       }()},
        LayoutCase{"width counts characters not bytes", "{\"t\": " + kWideLine + "}",
                   "{\n  \"t\": " + kWideLine + "\n}\n"},
        LayoutCase{"escapes become the text they stand for", R"({"a": "\u00e9\n"})",
                   "{\n  \"a\": \"\xC3\xA9\\n\"\n}\n"}),
    testing_support::ByName{});

struct RefusedCase {
  const char* name;
  std::string text;
  // The whole message is compared, so a change to the formatter's wording or positions has to be
  // made here too.
  std::string why;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class JsonRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(JsonRefusedTest, SaysWhatIsWrongAndWhere) {
  const auto formatted = tools::FormatJsonText(GetParam().text);
  ASSERT_FALSE(formatted.ok());
  EXPECT_EQ(formatted.error(), GetParam().why);
}

// Lines and columns count from 1: "oops" follows two spaces on the third line, hence column 3. In
// the UTF-8 case the lone \xC3 is the eighth byte and the error falls on the ninth, the quote that
// cannot continue the character. The deep case closes every bracket, so depth is all there is to
// refuse.
INSTANTIATE_TEST_SUITE_P(
    Refusals, JsonRefusedTest,
    ::testing::Values(
        RefusedCase{"not json", "{\n  \"a\": 1,\n  oops\n}", "not valid JSON at line 3, column 3"},
        RefusedCase{"a key twice", R"({"a": {"b": 1, "b": 2}})", "the key \"b\" appears twice in one object"},
        RefusedCase{"the same key in two objects is fine but not twice in one",
                    R"([{"a": 1}, {"a": 1, "c": 0, "a": 2}])", "the key \"a\" appears twice in one object"},
        RefusedCase{"too deep", std::string(300, '[') + std::string(300, ']'), "nested deeper than 256 levels"},
        RefusedCase{"text that is not utf 8", "{\"a\": \"\xC3\"}", "not valid JSON at line 1, column 9"}),
    testing_support::ByName{});

TEST(JsonFormatFileTest, ChecksWithoutWritingAndRewritesOnlyWhenAsked) {
  engine::testing::ScratchFolder folder;
  const auto file = folder / "clip.json";
  const std::string messy = "{\"value\": [\n  1,\n  2\n]}";
  engine::testing::ScratchFolder::Write(file, messy);

  // With false the file is only inspected: the value says it is not in the layout yet, and its
  // text stays as it was.
  const auto checked = tools::FormatJsonFile(file, false);
  ASSERT_TRUE(checked.ok()) << checked.error();
  EXPECT_FALSE(checked.value());
  EXPECT_EQ(engine::testing::ScratchFolder::Read(file), messy);

  // The value tells how the file was found, not how it was left, so the call that rewrites it
  // still gives false and the one after it gives true.
  const auto rewritten = tools::FormatJsonFile(file, true);
  ASSERT_TRUE(rewritten.ok()) << rewritten.error();
  EXPECT_FALSE(rewritten.value());
  EXPECT_EQ(engine::testing::ScratchFolder::Read(file), "{\n  \"value\": [1, 2]\n}\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "clip.json.formatting"));

  const auto again = tools::FormatJsonFile(file, true);
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_TRUE(again.value());
}

TEST(JsonFormatFileTest, ABrokenOrMissingFileIsNamedAndLeftAlone) {
  engine::testing::ScratchFolder folder;
  const auto broken = folder / "broken.json";
  engine::testing::ScratchFolder::Write(broken, "{\"a\": ");
  // Writing is asked for, so the unchanged contents below show that a refusal does not overwrite
  // the file. The text is six characters long and ends where a value is due, hence column 7.
  const auto refused = tools::FormatJsonFile(broken, true);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), broken.string() + ": not valid JSON at line 1, column 7");
  EXPECT_EQ(engine::testing::ScratchFolder::Read(broken), "{\"a\": ");

  const auto missing = tools::FormatJsonFile(folder / "missing.json", true);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), (folder / "missing.json").string() + ": cannot be read");
}

}  // namespace
