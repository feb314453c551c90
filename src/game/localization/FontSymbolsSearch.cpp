/*
 * Collects shown texts as pairs of source and text, then compares their characters with a font
 * set. The Collect methods all feed Add, which appends to one list; FindMissing and output only
 * read that list, so collecting has to come first. CollectShippedAssets runs the whole gathering
 * over templates, scenes, achievement records and the string table. Repeated calls add to the
 * list, since nothing here clears it.
 */
#include "game/localization/FontSymbolsSearch.h"

#include <memory>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/Template.h"
#include "engine/ui/text/FontSet.h"
#include "engine/ui/text/Utf8.h"
#include "game/achievements/AchievementGroupSO.h"
#include "game/localization/GraphicSettings.h"
#include "game/localization/LocalizationSetting.h"
#include "game/localization/LocalizationText.h"
#include "game/localization/StringTable.h"

namespace game {

namespace {

std::string Where(const std::string& file, const engine::GameObject& object, const std::string& what) {
  return file + ": " + object.transform().Path() + ", " + what;
}

}  // namespace

std::string FontSymbolsSearch::RemoveDuplicates(const std::string& input) {
  std::set<char32_t> seen;
  std::string out;
  for (char32_t c : engine::utf8::Decode(input)) {
    // The insert reports true only for a character not seen before, so "abca" gives "abc". The
    // view points at the loop variable and is encoded at once, while that variable still lives.
    if (seen.insert(c).second) out += engine::utf8::Encode(std::u32string_view(&c, 1));
  }
  return out;
}

void FontSymbolsSearch::Add(std::string source, std::string text) {
  // Empty translations are dropped here, so callers need not test for them.
  if (!text.empty()) _found.push_back({std::move(source), std::move(text)});
}

void FontSymbolsSearch::CollectObjects(const engine::GameObject& root, const std::string& file) {
  for (LocalizationText* label : root.GetComponentsInChildren<LocalizationText>(true)) {
    const Translations texts = label->AllTexts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
      Add(Where(file, label->gameObject(), std::string(kLanguageNames[i])), texts[i]);
    }
  }
  for (const LocalizationSetting* list : root.GetComponentsInChildren<LocalizationSetting>(true)) {
    // A list left empty adds nothing here: LocalizationSetting fills it from the string table in
    // its Start, and CollectStringTable gathers that table separately.
    for (const std::string& name : list->languages) Add(Where(file, list->gameObject(), "language list"), name);
  }
  for (GraphicSettings* list : root.GetComponentsInChildren<GraphicSettings>(true)) {
    for (int language = 0; language < kLanguageCount; ++language) {
      // NameCount first turns any nameKeys into stored names, so the quality names are found even
      // though Start has not run on these objects.
      for (int level = 0; level < list->NameCount(language); ++level) {
        Add(Where(file, list->gameObject(), "quality list, " + LanguageName(language)),
            list->StoredName(language, level));
      }
    }
  }
}

void FontSymbolsSearch::CollectAchievements(const AchievementGroupSO& group, const std::string& file) {
  Add(file + ": group " + group.groupID, group.languagesAchievementGroup.GetAllSymbols());
  for (const AchievementSO& achievement : group.achievements) {
    Add(file + ": achievement " + achievement.achievementID, achievement.languagesAchievement.GetAllSymbols());
  }
}

void FontSymbolsSearch::CollectStringTable() {
  const StringTable* table = StringTable::Shipped();
  if (!table) return;
  for (const auto& [key, texts] : table->entries()) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      Add(std::string(StringTable::kAssetName) + ": " + key + ", " + std::string(kLanguageNames[i]), texts[i]);
    }
  }
}

std::vector<std::string> FontSymbolsSearch::CollectShippedAssets(engine::Engine& engine) {
  std::vector<std::string> errors;
  engine::Assets& assets = engine.assets();
  for (const std::string& name : assets.List("templates", {".json"})) {
    auto loaded = assets.Load<engine::Template>(name);
    if (!loaded) {
      // A file that fails to load is noted and skipped, so the texts of the remaining files are
      // still collected.
      errors.push_back(loaded.error());
      continue;
    }
    CollectObjects(loaded.value()->root(), name + ".json");
  }
  for (const std::string& name : assets.List("scenes", {".json"})) {
    auto json = assets.ReadJson(name);
    if (!json) {
      errors.push_back(json.error());
      continue;
    }
    // Built into a scene that never goes live: nothing awakes, nothing is drawn.
    engine::Scene scene(name, false);
    engine::SceneBuilder builder(assets, engine.components(), name + ".json");
    if (!builder.BuildScene(json.value(), scene)) {
      errors.push_back(builder.ErrorText());
      continue;
    }
    // The collected entries own their strings, so they outlive this scene, which is destroyed at
    // the end of each pass.
    for (engine::GameObject* root : scene.roots()) CollectObjects(*root, name + ".json");
  }
  for (const std::string& name : assets.List("records/achievements", {".json"})) {
    auto group = assets.Load<AchievementGroupSO>(name);
    if (!group) {
      errors.push_back(group.error());
      continue;
    }
    CollectAchievements(*group.value(), name + ".json");
  }
  CollectStringTable();
  return errors;
}

std::vector<FontSymbolsSearch::Missing> FontSymbolsSearch::FindMissing(const engine::FontSet& fonts) const {
  std::vector<Missing> missing;
  // Shared by all texts, so a character missing from both the first and the fifth text is reported
  // once, with the first as its place.
  std::set<char32_t> reported;
  for (const Found& found : _found) {
    for (char32_t c : fonts.MissingCharacters(engine::utf8::Decode(found.text))) {
      if (reported.insert(c).second) missing.push_back({c, found});
    }
  }
  return missing;
}

std::string FontSymbolsSearch::output() const {
  std::string all;
  // Texts are joined without a separator and repeated characters stay; RemoveDuplicates can reduce
  // the result.
  for (const Found& found : _found) all += found.text;
  return all;
}

}  // namespace game
