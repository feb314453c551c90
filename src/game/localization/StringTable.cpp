/*
 * Loads, checks and serves the shared interface texts. Parse turns the JSON into a map from key to
 * thirteen texts, Shipped fetches that table through the running engine's assets, and Tr and
 * TrFormat look a key up and return it in the current language. Lookup and Shipped share a
 * class-wide record of what has been reported, which keeps the log short. The field reader at the
 * end checks keys while data is being read, before a label needs them.
 */
#include "game/localization/StringTable.h"

#include <set>

#include "engine/core/Fields.h"

#include "engine/core/Assets.h"
#include "engine/core/ClassWide.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/localization/LocalizationManager.h"

namespace game {

namespace {

// What the texts have already said in this engine's life, so each trouble is one line, not one per
// label or per frame.
struct Warned {
  bool unloadable = false;
  std::set<std::string> missingKeys;
};
engine::ClassWide<Warned> g_warned;

}  // namespace

// Problems are gathered in `ctx` instead of stopping at the first one: a bad entry is skipped and
// the next is still checked. The table is returned only if nothing was recorded, so a partly valid
// file gives an error and no table.
engine::Result<std::shared_ptr<StringTable>> StringTable::Parse(const nlohmann::json& json, const std::string& file) {
  engine::ReadContext ctx(file, nullptr);
  if (!json.is_object()) {
    ctx.Expected("an object of text keys", json);
    return engine::Error{ctx.ErrorText()};
  }
  auto table = std::make_shared<StringTable>();
  for (const auto& [key, languages] : json.items()) {
    engine::ReadContext::At at(ctx, key);
    if (!languages.is_object()) {
      ctx.Expected("an object of the thirteen languages", languages);
      continue;
    }
    engine::CheckKeys(languages, kLanguageNames, ctx, "a translated text");
    Translations texts;
    for (std::size_t i = 0; i < kLanguageNames.size(); ++i) {
      engine::ReadKey(languages, kLanguageNames[i], texts[i], ctx, engine::Presence::Required);
    }
    table->_entries.emplace(key, std::move(texts));
  }
  if (!ctx.ok()) return engine::Error{ctx.ErrorText()};
  return table;
}

const Translations* StringTable::Find(const std::string& key) const {
  auto it = _entries.find(key);
  return it == _entries.end() ? nullptr : &it->second;
}

const StringTable* StringTable::Shipped() {
  engine::Engine* engine = engine::Engine::TryGet();
  if (!engine) return nullptr;
  auto loaded = engine->assets().Load<StringTable>(kAssetName);
  if (!loaded) {
    // The cache does not keep failures; say it once per engine rather than once per label.
    if (!g_warned.unloadable) {
      g_warned.unloadable = true;
      engine::Log::Error("The interface texts cannot be loaded: " + loaded.error());
    }
    return nullptr;
  }
  // The caller gets a plain pointer that does not own the table and should not delete it.
  return loaded.value().get();
}

std::string ShownTranslation(const Translations& translations, int language) {
  if (!IsLanguage(language)) language = 0;
  return ShownIn(language, translations[static_cast<std::size_t>(language)]);
}

namespace {

const Translations* Lookup(const std::string& key) {
  const StringTable* table = StringTable::Shipped();
  const Translations* texts = table ? table->Find(key) : nullptr;
  if (!texts && table) {
    // insert().second is true only the first time a key is added, so a key asked for every frame
    // is logged once. When the table itself is null, Shipped has dealt with the report and the key
    // is not blamed.
    if (g_warned.missingKeys.insert(key).second) engine::Log::Warning("No interface text \"" + key + "\"");
  }
  return texts;
}

}  // namespace

std::string Tr(const std::string& key) {
  const Translations* texts = Lookup(key);
  if (!texts) return key;
  return ShownTranslation(*texts, static_cast<int>(LocalizationManager::CurrentLanguageLocalization()));
}

std::string TrFormat(const std::string& key, std::initializer_list<std::pair<const char*, std::string>> values) {
  const Translations* texts = Lookup(key);
  if (!texts) return key;
  const int language = static_cast<int>(LocalizationManager::CurrentLanguageLocalization());
  std::string text = (*texts)[static_cast<std::size_t>(language)];
  for (const auto& [name, shown] : values) {
    const std::string placeholder = "{" + std::string(name) + "}";
    // Example for Arabian: the text "ab {n}" with the shown value "50" stores "05", giving "ab
    // 05", and the final reversal yields "50 ba" with the number readable.
    const std::string stored = ShownIn(language, shown);  // reversing is its own inverse
    // The search resumes after the inserted value, so a value containing its own placeholder
    // cannot loop forever. Values are applied in list order, so a later one also replaces its
    // placeholder inside text inserted earlier.
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + stored.size())) {
      text.replace(at, placeholder.size(), stored);
    }
  }
  return ShownIn(language, text);
}

}  // namespace game

bool engine::FieldTraits<game::TextKey>::Read(const nlohmann::json& j, void* v, engine::ReadContext& ctx) {
  if (!j.is_string()) {
    ctx.Expected("a text key", j);
    return false;
  }
  const std::string key = j.get<std::string>();
  // An empty key means no key and is accepted without a lookup. Without assets in the context
  // there is no table to check against, so the key is stored unchecked.
  if (!key.empty() && ctx.assets) {
    auto table = ctx.assets->Load<game::StringTable>(game::StringTable::kAssetName);
    if (!table) {
      ctx.Fail(table.error());
      return false;
    }
    if (!table.value()->Find(key)) {
      ctx.Fail("no text \"" + key + "\" in " + std::string(game::StringTable::kAssetName));
      return false;
    }
  }
  // Written only after the checks have passed, so a failed read leaves the previous key in place.
  static_cast<game::TextKey*>(v)->key = key;
  return true;
}
