#pragma once

#include <string>

#include "engine/core/Fields.h"
#include "game/achievements/LanguagesAchievementGroup.h"

namespace game {

/// An achievement's name and description in each interface language.
struct LanguagesAchievement {
  std::string nameEnglish, nameRussian, nameSpanish, namePortuguese, nameArabian, nameHindi, nameTurkish, nameJapanese,
      nameFrench, nameIndonesian, nameGerman, nameItalian, nameChinese;
  std::string descriptionEnglish, descriptionRussian, descriptionSpanish, descriptionPortuguese, descriptionArabian,
      descriptionHindi, descriptionTurkish, descriptionJapanese, descriptionFrench, descriptionIndonesian,
      descriptionGerman, descriptionItalian, descriptionChinese;

  void Reflect(engine::Fields& f);
  /// The name or description in `language`; English for a value outside the thirteen; Arabian
  /// reversed. An empty text stays empty.
  std::string NameIn(int language) const;
  std::string DescriptionIn(int language) const;
  /// The thirteen names, then the thirteen descriptions, joined without separators.
  std::string GetAllSymbols() const;
};

}  // namespace game
