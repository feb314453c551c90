#pragma once

#include <array>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Fields.h"
#include "engine/core/Result.h"
#include "game/localization/LanguageLocalization.h"

namespace game {

/// The thirteen texts of one key, in enumeration order, as stored (Arabian in reading order).
using Translations = std::array<std::string, kLanguageCount>;

/// The game's shared texts: "localization/strings.json", one object mapping a key to the thirteen
/// languages by enumeration name ({"menu.play": {"English": "Play", "Russian": …}}). Every key needs
/// all thirteen; a missing or unknown language is a load error naming the key. Labels name a key
/// (LocalizationText "key"), code asks with Tr / TrFormat.
class StringTable {
 public:
  static constexpr const char* kAssetName = "localization/strings";

  /// Every error of the table, each naming `file` and the key's path.
  static engine::Result<std::shared_ptr<StringTable>> Parse(const nlohmann::json& json,
                                                            const std::string& file = "strings.json");

  const Translations* Find(const std::string& key) const;
  const std::map<std::string, Translations>& entries() const { return _entries; }

  /// The shipped table from the running engine's assets; null (with one error) when it cannot load.
  static const StringTable* Shipped();

 private:
  std::map<std::string, Translations> _entries;
};

/// `key` in the current language as a label shows it (Arabian reversed). An unknown key logs one
/// warning and shows the key itself, so a missing text is visible rather than blank.
std::string Tr(const std::string& key);
/// As Tr, with "{name}"-style placeholders replaced. Values are given as they are shown; an
/// Arabian value is put back into reading order before it is placed, so the whole line reverses
/// once.
std::string TrFormat(const std::string& key, std::initializer_list<std::pair<const char*, std::string>> values);
/// The text of `translations` for `language` as shown; English for a number outside the thirteen.
std::string ShownTranslation(const Translations& translations, int language);

/// A setting naming a key of the shipped table. Reading it checks the key exists, so a misspelt
/// key is a load error naming the file and JSON path instead of a label showing the key.
struct TextKey {
  std::string key;
  bool empty() const { return key.empty(); }
};

}  // namespace game

template <>
struct engine::FieldTraits<game::TextKey> {
  static bool Read(const nlohmann::json& j, void* v, engine::ReadContext& ctx);
  static constexpr engine::FieldOps kOps{"text key", &Read, &engine::detail::CopyAssign<game::TextKey>, nullptr};
};
