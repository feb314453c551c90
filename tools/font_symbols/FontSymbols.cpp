// Checks that the interface fonts draw every character of every translation the game ships: the
// labels of every scene and template, the language and quality lists, the achievements and the
// shared texts. Exits 1 naming each character no font has and the first text that uses it, so a
// translation cannot ship squares. `--output FILE` also writes the distinct characters (for
// building a font atlas). Assets are read from the game's asset roots ($TUMBLE_ASSET_DIRS too).

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/text/FontSet.h"
#include "engine/ui/text/Utf8.h"
#include "game/GameSetup.h"
#include "game/localization/FontSymbolsSearch.h"

namespace {

std::string CodePoint(char32_t c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
  return buffer;
}

}  // namespace

int main(int argc, char** argv) {
  std::string outputFile;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--output" && i + 1 < argc) {
      outputFile = argv[++i];
    } else {
      std::fprintf(stderr, "usage: font_symbols [--output FILE]\n");
      return 2;
    }
  }
  engine::Engine engine;
  game::RegisterGame(engine);
  game::FontSymbolsSearch search;
  const auto errors = search.CollectShippedAssets(engine);
  for (const std::string& error : errors) std::fprintf(stderr, "font_symbols: %s\n", error.c_str());

  engine::FontSet fonts;
  if (!fonts.AddDefaultFaces()) {
    std::fprintf(stderr, "font_symbols: an interface font is missing (scripts/install-deps installs them)\n");
    return 1;
  }
  const auto missing = search.FindMissing(fonts);
  for (const auto& m : missing) {
    const std::string character = engine::utf8::Encode(std::u32string_view(&m.character, 1));
    std::fprintf(stderr, "font_symbols: no font has %s '%s', used in %s: \"%s\"\n", CodePoint(m.character).c_str(),
                 character.c_str(), m.where.source.c_str(), m.where.text.c_str());
  }
  const std::string distinct = game::FontSymbolsSearch::RemoveDuplicates(search.output());
  if (!outputFile.empty()) std::ofstream(outputFile, std::ios::binary) << distinct;
  std::printf("font_symbols: %zu texts, %zu bytes of distinct characters, %zu missing\n", search.found().size(),
              distinct.size(), missing.size());
  return errors.empty() && missing.empty() ? 0 : 1;
}
