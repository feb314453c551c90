/*
 * Checks that the fonts can draw the characters of the game's texts, and that one they cannot draw
 * is reported together with the text using it. A search gathers texts from shipped assets or from
 * a single object, then compares them with a font set to list what is missing. The last test runs
 * the same check as a separate command over a changed string table.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/text/FontSet.h"
#include "game/GameSetup.h"
#include "game/localization/FontSymbolsSearch.h"
#include "game/localization/LocalizationText.h"
#include "support/CaseNames.h"
#include "support/EngineFixture.h"

namespace game {
namespace {

class FontSymbolsTest : public testing_support::EngineTest {
 protected:
  FontSymbolsTest() {
    RegisterGame(engine);
    fonts.AddDefaultFaces();
  }
  engine::FontSet fonts;
};

TEST_F(FontSymbolsTest, EveryShippedTextIsFoundAndDrawable) {
  FontSymbolsSearch search;
  EXPECT_TRUE(search.CollectShippedAssets(engine).empty());
  // Sources read as file, then object path or key. Looking for one of each kind proves that the
  // search reached it; a search that gathered nothing would pass the loop below.
  auto from = [&search](const std::string& fragment) {
    for (const auto& found : search.found()) {
      if (found.source.find(fragment) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(from("templates/hud.json: HUD/")) << "labels of templates";
  EXPECT_TRUE(from("scenes/MainMenu.json: Menu/")) << "labels of scenes";
  EXPECT_TRUE(from("records/achievements/stunts.json: achievement ")) << "achievements";
  EXPECT_TRUE(from("localization/strings: menu.locked, Hindi")) << "texts that code shows";
  // ADD_FAILURE does not end the test, so one run names each missing character.
  for (const auto& missing : search.FindMissing(fonts)) {
    ADD_FAILURE() << "no font has U+" << std::hex << static_cast<unsigned>(missing.character) << " in "
                  << missing.where.source;
  }
}

TEST_F(FontSymbolsTest, AnUndrawableCharacterIsNamedWithItsText) {
  engine::GameObject* label = scene().CreateObjectInactive("Title");
  label->AddComponent<engine::Text>();
  auto* texts = label->AddComponent<LocalizationText>();
  texts->textEnglish = "Title";
  texts->textHindi = "शीर्षक \xEF\xA3\x90";  // U+F8D0, a private-use character no font draws
  FontSymbolsSearch search;
  search.CollectObjects(*label, "templates/test.json");
  const auto missing = search.FindMissing(fonts);
  // Only U+F8D0 is reported: the English title and the Hindi letters before it are drawable. The
  // assertion also guards the indexing below.
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0].character, U'\uF8D0');
  EXPECT_EQ(missing[0].where.source, "templates/test.json: Title, Hindi");
  EXPECT_EQ(missing[0].where.text, texts->textHindi);
}

struct DistinctCase {
  const char* name;
  const char* input;
  const char* expected;
};

class RemoveDuplicatesTest : public ::testing::TestWithParam<DistinctCase> {};

// Works on whole characters, not bytes: "молоко" keeps м, о, л, к, and a four-byte character
// counts as one.
TEST_P(RemoveDuplicatesTest, KeepsEachCharacterOnceWhereItFirstAppears) {
  EXPECT_EQ(FontSymbolsSearch::RemoveDuplicates(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, RemoveDuplicatesTest,
                         ::testing::Values(DistinctCase{"Empty", "", ""},
                                           DistinctCase{"RepeatedLetters", "banana", "ban"},
                                           DistinctCase{"Cyrillic", "молоко", "молк"},
                                           DistinctCase{"OutsideTheBasicPlane",
                                                        "\xF0\x9F\x8E\xB2"
                                                        "a\xF0\x9F\x8E\xB2",
                                                        "\xF0\x9F\x8E\xB2"
                                                        "a"}),
                         testing_support::ByName());

#ifdef FONT_SYMBOLS_EXE
TEST(FontSymbolsCommandTest, FailsNamingTheTextWhenATranslationAddsAnUndrawableCharacter) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("tumble_font_symbols_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "overlay" / "localization");
  std::ifstream shipped(std::string(TUMBLE_SOURCE_ASSET_DIR) + "/localization/strings.json");
  nlohmann::json table = nlohmann::json::parse(shipped);
  // Only one translation changes; the other keys and languages stay, so the table remains complete
  // and the command gets as far as checking fonts.
  table["menu.play"]["German"] = "Spielen \xEF\xA3\x90";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the command reads it.
  std::ofstream(dir / "overlay" / "localization" / "strings.json") << table.dump();
  const std::string log = (dir / "log.txt").string();
  // The overlay comes first so that its strings.json is taken in place of the shipped one, while
  // other assets still come from the later roots.
  const std::string roots =
      (dir / "overlay").string() + ":" + TUMBLE_GENERATED_ASSET_DIR + ":" + TUMBLE_SOURCE_ASSET_DIR;
  const int raw = std::system(("TUMBLE_ASSET_DIRS=" + roots + " " + FONT_SYMBOLS_EXE + " > " + log + " 2>&1").c_str());
  std::ifstream in(log);
  const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // std::system returns a wait status, not the exit code, so the macros must unpack it. These are
  // EXPECTs so that a failure still reaches the clean-up below.
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << output;
  EXPECT_NE(output.find("no font has U+F8D0"), std::string::npos) << output;
  // The first text to use it is the menu's Play label, which names the key.
  EXPECT_NE(output.find("Menu/Play/Label, German: \"Spielen"), std::string::npos) << output;
  std::filesystem::remove_all(dir);
}
#endif

}  // namespace
}  // namespace game
