/*
 * Checks how JSON values become C++ fields and how refusals are worded. A large table drives one
 * parameterised test: a case holds JSON text, a Reader that reads it into a given type, and the
 * text expected back, which is either the value shown or the error line. The Show overloads turn
 * values into that text, so one string comparison serves integers, enumerations, colours, assets,
 * references and layer masks. The remaining tests read several fields at once and look at error
 * collection, saved records and keys read by hand.
 */
#include "engine/core/Fields.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>

#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/platform/ScratchFolder.h"

namespace engine {
namespace {

enum class Shade { Light, Dark, Deep };
// Indexed by the enumerator's value, so the order must match Shade: 0 is Light, 1 is Dark, 2 is
// Deep.
constexpr std::string_view kShadeNames[] = {"Light", "Dark", "Deep"};
// The unnamed parameter only selects the overload for this enumeration; its value is not used.
std::span<const std::string_view> TumbleEnumNames(Shade) { return kShadeNames; }

// An asset type of the test's own: the first line of a text file.
struct Note {
  std::string text;
};

// Two 64-bit overloads serve all integer widths, because As widens the value first. That also
// keeps an int8_t from being treated as a character.
std::string Show(std::int64_t n) { return std::to_string(n); }
std::string Show(std::uint64_t n) { return std::to_string(n); }
// A value beyond the table is reported as text instead of indexing past its end, so a reader that
// let 3 through would give a readable failure.
std::string Show(Shade s) {
  const auto i = static_cast<std::size_t>(s);
  return i < std::size(kShadeNames) ? std::string(kShadeNames[i]) : "past the names: " + std::to_string(i);
}
std::string Show(const glm::vec4& v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f %.3f %.3f %.3f", static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z), static_cast<double>(v.w));
  return text;
}
// Shows the asset's name as well as its loaded content, so a case proves both that the name was
// kept and that the right file was read.
std::string Show(const Asset<Note>& note) { return note ? note.name + ": " + note->text : "none"; }
// Hexadecimal makes the layers visible: layers 0 and 8 set bits 1 and 0x100, shown as 0x101.
std::string Show(LayerMask mask) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", mask.bits);
  return text;
}

/// Reads the case's value as the setting "value" of a T and says what came of it: the value
/// shown as text, or the errors.
using Reader = std::function<std::string(const nlohmann::json& object, ReadContext& ctx)>;

// Builds a Reader for T. Each call starts from a fresh T, binds it under "value" and returns the
// errors if the read fails. The branches are chosen at compile time, signed integers going to
// int64_t and unsigned ones to uint64_t, so the top of the uint64_t range is not shown as
// negative.
template <class T>
Reader As() {
  return [](const nlohmann::json& object, ReadContext& ctx) -> std::string {
    T value{};
    Fields f;
    f("value", value);
    if (!ReadFields(f, object, ctx, "Case")) return ctx.ErrorText();
    if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
      return Show(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_integral_v<T>) {
      return Show(static_cast<std::uint64_t>(value));
    } else {
      return Show(value);
    }
  };
}

// A reference is not resolved while reading: a successful read leaves an entry in ctx.fixups with
// the target path and the place in the JSON that asked for it. This reader shows that entry, and a
// null reference shows "none" because it leaves no entry.
Reader AsReference() {
  return [](const nlohmann::json& object, ReadContext& ctx) -> std::string {
    Ref<GameObject> value;
    Fields f;
    f("value", value);
    if (!ReadFields(f, object, ctx, "Case")) return ctx.ErrorText();
    if (ctx.fixups.empty()) return "none";
    return "to '" + ctx.fixups[0].path + "' from " + ctx.fixups[0].jsonPath;
  };
}

// One row of the table. The name also becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct FieldCase {
  const char* name;
  const char* value;  // JSON text, read as {"value": <value>}
  Reader read;
  std::string expected;  // the value read, or the error line
};

// GoogleTest finds this by argument lookup and prints the case's name where it would otherwise
// dump the struct.
void PrintTo(const FieldCase& c, std::ostream* out) { *out << c.name; }

using testing::ScratchFolder;

// The file name and JSON path that begin most expected errors. It must stay above kCases: both are
// built at run time, in order of definition within the file, and the table copies from this
// string.
const std::string kAt = "case.json: /value: ";

// Limits are tested in pairs where it matters: an int8_t takes 127 and refuses 128. Errors about
// one element of a list carry its index, so the unknown second layer is at /value/1 and those rows
// spell out the path instead of using kAt. A six-digit colour or a list of three numbers gets
// alpha 1.
const FieldCase kCases[] = {
    // Integers: every width takes exactly its own range.
    {"Int8Lowest", "-128", As<std::int8_t>(), "-128"},
    {"Int8BelowLowest", "-129", As<std::int8_t>(), kAt + "expected a whole number from -128 to 127, got a number -129"},
    {"Int8Highest", "127", As<std::int8_t>(), "127"},
    {"Int8AboveHighest", "128", As<std::int8_t>(), kAt + "expected a whole number from -128 to 127, got a number 128"},
    {"Uint8Highest", "255", As<std::uint8_t>(), "255"},
    {"Uint8AboveHighest", "256", As<std::uint8_t>(), kAt + "expected a whole number from 0 to 255, got a number 256"},
    {"Uint8Negative", "-1", As<std::uint8_t>(), kAt + "expected a whole number from 0 to 255, got a number -1"},
    {"Int16Lowest", "-32768", As<std::int16_t>(), "-32768"},
    {"Int16AboveHighest", "32768", As<std::int16_t>(),
     kAt + "expected a whole number from -32768 to 32767, got a number 32768"},
    {"Int32Lowest", "-2147483648", As<std::int32_t>(), "-2147483648"},
    {"Int32AboveHighest", "2147483648", As<std::int32_t>(),
     kAt + "expected a whole number from -2147483648 to 2147483647, got a number 2147483648"},
    {"Uint32Highest", "4294967295", As<std::uint32_t>(), "4294967295"},
    {"Uint32AboveHighest", "4294967296", As<std::uint32_t>(),
     kAt + "expected a whole number from 0 to 4294967295, got a number 4294967296"},
    {"Int64Lowest", "-9223372036854775808", As<std::int64_t>(), "-9223372036854775808"},
    {"Int64AboveHighest", "9223372036854775808", As<std::int64_t>(),
     kAt +
         "expected a whole number from -9223372036854775808 to 9223372036854775807, got a number 9223372036854775808"},
    {"Uint64Highest", "18446744073709551615", As<std::uint64_t>(), "18446744073709551615"},
    {"Uint64Negative", "-1", As<std::uint64_t>(),
     kAt + "expected a whole number from 0 to 18446744073709551615, got a number -1"},
    {"IntegerFromAFraction", "1.5", As<std::int32_t>(),
     kAt + "expected a whole number from -2147483648 to 2147483647, got a number 1.5"},
    {"IntegerFromText", "\"3\"", As<std::int32_t>(),
     kAt + "expected a whole number from -2147483648 to 2147483647, got a text '3'"},
    // Enumerations: a name, or a number that has a name; nothing else.
    {"EnumByName", "\"Dark\"", As<Shade>(), "Dark"},
    {"EnumByNumber", "2", As<Shade>(), "Deep"},
    {"EnumUnknownName", "\"Pale\"", As<Shade>(),
     kAt + "expected 'Light', 'Dark' or 'Deep' (or its number from 0 to 2), got a text 'Pale'"},
    {"EnumNumberPastTheNames", "3", As<Shade>(),
     kAt + "expected 'Light', 'Dark' or 'Deep' (or its number from 0 to 2), got a number 3"},
    {"EnumNegativeNumber", "-1", As<Shade>(),
     kAt + "expected 'Light', 'Dark' or 'Deep' (or its number from 0 to 2), got a number -1"},
    {"EnumFromAList", "[1]", As<Shade>(),
     kAt + "expected 'Light', 'Dark' or 'Deep' (or its number from 0 to 2), got a list"},
    // Colours.
    {"ColourSixDigits", "\"#FF8000\"", As<glm::vec4>(), "1.000 0.502 0.000 1.000"},
    {"ColourEightDigits", "\"#00000080\"", As<glm::vec4>(), "0.000 0.000 0.000 0.502"},
    {"ColourThreeNumbers", "[0.25, 0.5, 1]", As<glm::vec4>(), "0.250 0.500 1.000 1.000"},
    {"ColourFourNumbers", "[0.25, 0.5, 1, 0]", As<glm::vec4>(), "0.250 0.500 1.000 0.000"},
    {"ColourNotHex", "\"#GG0000\"", As<glm::vec4>(),
     kAt + "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got a text '#GG0000'"},
    {"ColourSignedDigits", "\"#-10000\"", As<glm::vec4>(),
     kAt + "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got a text '#-10000'"},
    {"ColourFiveDigits", "\"#12345\"", As<glm::vec4>(),
     kAt + "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got a text '#12345'"},
    {"ColourTwoNumbers", "[1, 1]", As<glm::vec4>(), kAt + "expected a list of 4 numbers, got a list"},
    // Asset names: a plain name under the roots.
    {"AssetByName", "\"notes/hello\"", As<Asset<Note>>(), "notes/hello: hello there"},
    {"AssetAsATemplateObject", "{\"$template\": \"notes/hello\"}", As<Asset<Note>>(),
     kAt + "an asset setting is the asset's plain name: write \"notes/hello\", not an object with \"$template\""},
    {"AssetAsAnAssetObject", "{\"$asset\": \"notes/hello\"}", As<Asset<Note>>(),
     kAt + "an asset setting is the asset's plain name: write \"notes/hello\", not an object with \"$asset\""},
    {"AssetNull", "null", As<Asset<Note>>(), "none"},
    {"AssetLeavingTheRoots", "\"../notes/hello\"", As<Asset<Note>>(), kAt + "invalid asset name '../notes/hello'"},
    {"AssetAbsolute", "\"/notes/hello\"", As<Asset<Note>>(), kAt + "invalid asset name '/notes/hello'"},
    {"AssetMissing", "\"notes/gone\"", As<Asset<Note>>(), kAt + "asset 'notes/gone' not found"},
    {"AssetFromANumber", "5", As<Asset<Note>>(), kAt + "expected an asset name, got a number 5"},
    // References into the tree, resolved once it is built.
    {"RefToAPath", "{\"$ref\": \"Body/Head\"}", AsReference(), "to 'Body/Head' from /value"},
    {"RefToTheRoot", "{\"$ref\": \"\"}", AsReference(), "to '' from /value"},
    {"RefNull", "null", AsReference(), "none"},
    {"RefAsPlainText", "\"Body/Head\"", AsReference(),
     kAt + "expected a reference {\"$ref\": \"Path/To/Object\"}, got a text 'Body/Head'"},
    {"RefWithAnotherKey", "{\"$ref\": \"Body\", \"to\": 1}", AsReference(),
     kAt + "expected a reference {\"$ref\": \"Path/To/Object\"}, got an object"},
    {"RefToANumber", "{\"$ref\": 3}", AsReference(),
     kAt + "expected a reference {\"$ref\": \"Path/To/Object\"}, got an object"},
    // Layer masks: names from the engine's table (layer 8 is named "Player" by the test).
    {"LayerMaskOfNames", "[\"Default\", \"Player\"]", As<LayerMask>(), "0x101"},
    {"LayerMaskOfABuiltInName", "[\"Ignore Raycast\"]", As<LayerMask>(), "0x4"},
    {"LayerMaskEmpty", "[]", As<LayerMask>(), "0x0"},
    {"LayerMaskUnknownName", "[\"Default\", \"Wall\"]", As<LayerMask>(),
     "case.json: /value/1: expected the name of a layer, got a text 'Wall'"},
    {"LayerMaskLayerNumber", "[8]", As<LayerMask>(),
     "case.json: /value/0: expected the name of a layer, got a number 8"},
    {"LayerMaskFromABitMask", "1", As<LayerMask>(), kAt + "expected a list of layer names, got a number 1"},
    {"LayerMaskFromOneName", "\"Default\"", As<LayerMask>(),
     kAt + "expected a list of layer names, got a text 'Default'"},
};

class FieldsTest : public ::testing::TestWithParam<FieldCase> {
 protected:
  // Prepares what the table's rows rely on: layer 8 named "Player", a file notes/hello.txt under
  // the asset root, and a loader that ties the .txt extension to Note. The rows can then ask for
  // "notes/hello" without an extension.
  void SetUp() override {
    _engine.layers().SetName(8, "Player");
    ScratchFolder::Write(_folder / "notes" / "hello.txt", "hello there");
    _assets.SetRoots({_folder.path()});
    _assets.RegisterLoader<Note>({".txt"}, [](Assets&, const std::string&, const std::filesystem::path& file) {
      return Result<std::shared_ptr<Note>>(std::make_shared<Note>(Note{ScratchFolder::Read(file)}));
    });
  }

  // Declared first and so destroyed last, after the assets that have it as their root.
  testing::ScratchFolder _folder;
  Assets _assets;
  Engine _engine;  // whose layer table names the layers of a mask
};

TEST_P(FieldsTest, ReadsTheValueOrSaysWhatWasWrongWhere) {
  const FieldCase& c = GetParam();
  ReadContext ctx("case.json", &_assets);
  // Wrapping the case's text in an object gives the value a key, which is where /value in the
  // expected errors comes from.
  const nlohmann::json object = nlohmann::json::parse(std::string("{\"value\": ") + c.value + "}");
  EXPECT_EQ(c.read(object, ctx), c.expected);
}

// Uses the case's own name as the suffix, so a failing row can be found and run by name instead of
// by index.
INSTANTIATE_TEST_SUITE_P(Cases, FieldsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

TEST(FieldsReading, EveryErrorIsCollectedWithItsPathAndTheGoodFieldsAreRead) {
  std::int32_t count = 0;
  std::string label;
  std::vector<Shade> shades;
  bool flag = false;
  Fields f;
  // Each call returns the Fields again, so bindings can be chained; they refer to the locals
  // above, which must outlive the read.
  f("count", count)("label", label)("shades", shades)("flag", flag);
  ReadContext ctx("settings.json", nullptr);
  const auto json = nlohmann::json::parse(
      R"({"count": "many", "label": "kept", "shades": ["Dark", 7, "Deep", "Nope"], "flag": true, "extra": 1})");
  EXPECT_FALSE(ReadFields(f, json, ctx, "Owner"));
  // One read reports four errors and does not stop at the first. They come in the sorted key order
  // of the JSON object, not in binding order, so "extra" stands between "count" and "shades". Two
  // bad elements of one list are both reported, by index.
  EXPECT_EQ(
      ctx.ErrorText(),
      "settings.json: /count: expected a whole number from -2147483648 to 2147483647, got a text 'many'\n"
      "settings.json: /extra: unknown setting 'extra' of Owner\n"
      "settings.json: /shades/1: expected 'Light', 'Dark' or 'Deep' (or its number from 0 to 2), got a number 7\n"
      "settings.json: /shades/3: expected 'Light', 'Dark' or 'Deep' (or its number from 0 to 2), got a text 'Nope'");
  EXPECT_EQ(label, "kept");
  EXPECT_TRUE(flag);
}

TEST(FieldsReading, ASavedRecordSkipsUnknownAndNullKeysButStillRefusesAWrongType) {
  std::int32_t score = 5;
  std::string language = "en";
  Fields f;
  f("score", score)("language", language);
  ReadContext lenient("save", nullptr);
  // Switches the context to the tolerant rules for saves: the null language keeps "en", the
  // unknown key is ignored and the absent score keeps 5.
  lenient.savedRecord = true;
  EXPECT_TRUE(
      ReadFields(f, nlohmann::json::parse(R"({"language": null, "fromAnotherVersion": [1]})"), lenient, "Save"));
  EXPECT_EQ(score, 5);
  EXPECT_EQ(language, "en");
  EXPECT_FALSE(ReadFields(f, nlohmann::json::parse(R"({"score": true})"), lenient, "Save"));
  // The text holds just this one error, which also shows that the first, tolerant read added none
  // to the shared context.
  EXPECT_EQ(lenient.ErrorText(),
            "save: /score: expected a whole number from -2147483648 to 2147483647, got true or false");
}

TEST(FieldsReading, KeysReadByHandShareTheWording) {
  ReadContext ctx("clip.json", nullptr);
  const auto json = nlohmann::json::parse(R"({"length": "long", "loop": true, "speeed": 2})");
  float length = 1;
  bool loop = false;
  float speed = 1;
  // CheckKeys looks for names outside the given list and catches the misspelt "speeed"; ReadKey
  // looks up one name and would not notice it.
  EXPECT_FALSE(CheckKeys(json, {"length", "loop", "speed"}, ctx, "clip"));
  EXPECT_FALSE(ReadKey(json, "length", length, ctx));
  EXPECT_TRUE(ReadKey(json, "loop", loop, ctx));
  // An absent key is fine by default and leaves the variable alone; the next line asks for the
  // same key as Required and gets an error.
  EXPECT_TRUE(ReadKey(json, "speed", speed, ctx));
  EXPECT_FALSE(ReadKey(json, "speed", speed, ctx, Presence::Required));
  EXPECT_EQ(ctx.ErrorText(),
            "clip.json: /speeed: unknown setting 'speeed' of clip\n"
            "clip.json: /length: expected a finite number, got a text 'long'\n"
            "clip.json: /: missing setting 'speed'");
  EXPECT_TRUE(loop);
  // The refused text left the starting value of 1 in place.
  EXPECT_EQ(length, 1.0f);
}

}  // namespace
}  // namespace engine
