#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "DefaultFonts.h"
#include "LanguageSamples.h"
#include "engine/ui/text/FontSet.h"
#include "engine/ui/text/Utf8.h"

namespace engine {
namespace {

// Every text the game can show comes from its JSON assets (translations, records, scenes,
// templates). A character that none of the interface fonts has would show as a box: this test
// names the file, the JSON path and the character, so a new translation cannot bring one in
// unnoticed.

struct Finding {
  std::string where;
  std::u32string chars;
};

std::string Hex(char32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

std::string Describe(const std::vector<Finding>& findings) {
  std::string out;
  for (const auto& f : findings) {
    out += "  " + f.where + ":";
    for (char32_t cp : f.chars) out += " " + Hex(cp) + " '" + utf8::Encode(std::u32string(1, cp)) + "'";
    out += "\n";
  }
  return out;
}

void ForEachString(const nlohmann::json& j, const std::string& path,
                   const std::function<void(const std::string&, const std::string&)>& fn) {
  if (j.is_string()) {
    fn(path, j.get<std::string>());
  } else if (j.is_array()) {
    for (std::size_t i = 0; i < j.size(); ++i) ForEachString(j[i], path + "/" + std::to_string(i), fn);
  } else if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) ForEachString(it.value(), path + "/" + it.key(), fn);
  }
}

std::vector<std::pair<std::string, std::string>> AllAssetStrings() {
  std::vector<std::pair<std::string, std::string>> out;
  const std::filesystem::path root = TUMBLE_SOURCE_ASSET_DIR;
  if (!std::filesystem::exists(root)) return out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    const std::string file = std::filesystem::relative(entry.path(), root).string();
    if (j.is_discarded()) {
      ADD_FAILURE() << "assets/" << file << " is not valid JSON";
      continue;
    }
    ForEachString(j, "", [&](const std::string& path, const std::string& text) {
      out.emplace_back("assets/" + file + ": " + (path.empty() ? "/" : path), text);
    });
  }
  return out;
}

class GlyphCoverageTest : public ui_test::DefaultFontsTest {};

TEST_F(GlyphCoverageTest, EveryCharacterOfTheGameAssetsHasAGlyph) {
  std::vector<Finding> missing;
  for (const auto& [where, text] : AllAssetStrings()) {
    const std::u32string absent = fonts->MissingCharacters(utf8::Decode(text));
    if (!absent.empty()) missing.push_back({where, absent});
  }
  EXPECT_TRUE(missing.empty()) << "characters no interface font has:\n" << Describe(missing);
}

TEST_F(GlyphCoverageTest, ArabicIsStoredInJoinedPresentationForms) {
  // The game reverses Arabic character by character and the labels draw it as given; only the
  // presentation forms (U+FB50–U+FDFF, U+FE70–U+FEFF) come out joined. Plain Arabic letters would
  // be drawn apart.
  std::vector<Finding> plain;
  for (const auto& [where, text] : AllAssetStrings()) {
    std::u32string letters;
    for (char32_t cp : utf8::Decode(text)) {
      if (cp >= 0x0620 && cp <= 0x064A && letters.find(cp) == std::u32string::npos) letters.push_back(cp);
    }
    if (!letters.empty()) plain.push_back({where, letters});
  }
  EXPECT_TRUE(plain.empty()) << "Arabic letters not in presentation forms:\n" << Describe(plain);
}

TEST_F(GlyphCoverageTest, TheThirteenLanguageSamplesAreCovered) {
  for (const auto& sample : ui_test::kLanguageSamples) {
    EXPECT_EQ(fonts->MissingCharacters(utf8::Decode(sample.name)), U"") << sample.name;
    EXPECT_EQ(fonts->MissingCharacters(utf8::Decode(sample.sentence)), U"") << sample.sentence;
  }
}

TEST_F(GlyphCoverageTest, ACharacterNoFontHasIsReportedWithItsPlace) {
  // The check itself: Sinhala is in none of the game's fonts.
  const std::u32string absent = fonts->MissingCharacters(utf8::Decode("ok \xE0\xB6\x9A"));
  ASSERT_EQ(absent, U"\u0D9A");
  EXPECT_EQ(Describe({{"assets/x.json: /text", absent}}), "  assets/x.json: /text: U+0D9A '\xE0\xB6\x9A'\n");
}

}  // namespace
}  // namespace engine
