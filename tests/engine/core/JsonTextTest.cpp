/*
 * Checks that JsonText::Parse turns hostile or broken text into an error result, for both the
 * sorted and the order-keeping JSON types. The depth cases sit on either side of the 256-level
 * limit and far beyond it; the others cover number range, the wording of syntax errors and key
 * order. The last test follows the depth error through Assets::ParseJsonFile.
 */
#include "engine/core/JsonText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "engine/platform/ScratchFolder.h"

namespace engine {
namespace {

// Repeats the brackets around the inner text: depth 3 with square brackets and "1" gives [[[1]]].
std::string Nested(int depth, char open, char close, const std::string& inner) {
  return std::string(static_cast<std::size_t>(depth), open) + inner +
         std::string(static_cast<std::size_t>(depth), close);
}

// Depth 2 gives {"a":{"a":1}}, so the number of objects equals depth and the innermost value is
// not a level of its own.
std::string NestedObjects(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "{\"a\":";
  text += "1";
  text += std::string(static_cast<std::size_t>(depth), '}');
  return text;
}

// The expected outcome is for both JSON types; a refused case must also give the exact depth
// message.
struct DepthCase {
  const char* name;
  std::string text;
  bool accepted;
};

void PrintTo(const DepthCase& c, std::ostream* out) { *out << c.name; }

class JsonDepthTest : public ::testing::TestWithParam<DepthCase> {};

TEST_P(JsonDepthTest, NestingBeyondTheLimitIsRefusedWithoutOverflowingTheStack) {
  const DepthCase& c = GetParam();
  const auto plain = JsonText::Parse(c.text);
  const auto ordered = JsonText::Parse<nlohmann::ordered_json>(c.text);
  EXPECT_EQ(plain.ok(), c.accepted);
  EXPECT_EQ(ordered.ok(), c.accepted);
  if (!c.accepted) {
    EXPECT_EQ(plain.error(), "nested deeper than 256 levels");
    EXPECT_EQ(ordered.error(), "nested deeper than 256 levels");
  }
}

// 256 levels pass and 257 fail, for arrays and objects alike. The far larger cases would exhaust
// the stack of a parser that recursed through them. The unclosed one must still report depth, not
// a syntax error, so the limit has to act while brackets are being opened.
INSTANTIATE_TEST_SUITE_P(Depths, JsonDepthTest,
                         ::testing::Values(DepthCase{"ArraysAtTheLimit", Nested(256, '[', ']', "1"), true},
                                           DepthCase{"ArraysOneBeyond", Nested(257, '[', ']', "1"), false},
                                           DepthCase{"ObjectsAtTheLimit", NestedObjects(256), true},
                                           DepthCase{"ObjectsOneBeyond", NestedObjects(257), false},
                                           DepthCase{"ArraysFarBeyond", Nested(200000, '[', ']', "1"), false},
                                           DepthCase{"ObjectsFarBeyond", NestedObjects(120000), false},
                                           DepthCase{"UnclosedFarBeyond", std::string(500000, '['), false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JsonTextTest, ANumberBeyondADoubleIsAnErrorNotAnException) {
  // Both numbers lie beyond the largest double, about 1.8e308, one inside an object and one
  // negative inside a list.
  for (const char* text : {R"({"score": 1e3087434})", "[-1e400]"}) {
    const auto plain = JsonText::Parse(text);
    const auto ordered = JsonText::Parse<nlohmann::ordered_json>(text);
    ASSERT_FALSE(plain.ok()) << text;
    ASSERT_FALSE(ordered.ok()) << text;
    EXPECT_EQ(plain.error(), "not valid JSON (a number out of range)");
  }
}

TEST(JsonTextTest, ASyntaxErrorNamesTheByteAndNotTheText) {
  const auto parsed = JsonText::Parse(R"({"key": "secret value" x})");
  ASSERT_FALSE(parsed.ok());
  EXPECT_THAT(parsed.error(), ::testing::StartsWith("not valid JSON (byte "));
  // The message gives a position but must not quote the input, which may hold private values.
  EXPECT_EQ(parsed.error().find("secret"), std::string::npos);
}

TEST(JsonTextTest, OrderedValuesKeepTheirKeyOrder) {
  const auto parsed = JsonText::Parse<nlohmann::ordered_json>(R"({"b": 1, "a": [2, {"c": 3}]})");
  ASSERT_TRUE(parsed.ok());
  // The default JSON type sorts its keys and would put "a" first; here "b" stays in front.
  EXPECT_EQ(parsed.value().dump(), R"({"b":1,"a":[2,{"c":3}]})");
}

TEST(JsonTextTest, AnAssetFileNestedTooDeeplyIsAnErrorNamingTheFile) {
  testing::ScratchFolder folder;
  testing::ScratchFolder::Write(folder / "deep.json", NestedObjects(100000));
  const auto parsed = Assets::ParseJsonFile(folder / "deep.json");
  ASSERT_FALSE(parsed.ok());
  // The file's path is put before the parser's message, so the error tells which asset to mend.
  EXPECT_EQ(parsed.error(), (folder / "deep.json").string() + ": nested deeper than 256 levels");
}

}  // namespace
}  // namespace engine
