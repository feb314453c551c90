/*
 * Holds an achievement group's name in thirteen languages and finds one by language number. The
 * number indexes a table built in field order, so the two orders must agree. A name found this way
 * passes through ShownIn before it is returned.
 */
#include "game/achievements/LanguagesAchievementGroup.h"

#include <array>

#include "game/localization/LocalizationManager.h"

namespace game {

int CurrentLanguageLocalization() { return static_cast<int>(LocalizationManager::CurrentLanguageLocalization()); }

void LanguagesAchievementGroup::Reflect(engine::Fields& f) {
  f("nameEnglish", nameEnglish)("nameRussian", nameRussian)("nameSpanish", nameSpanish)(
      "namePortuguese", namePortuguese)("nameArabian", nameArabian)("nameHindi", nameHindi)("nameTurkish", nameTurkish)(
      "nameJapanese", nameJapanese)("nameFrench", nameFrench)("nameIndonesian", nameIndonesian)(
      "nameGerman", nameGerman)("nameItalian", nameItalian)("nameChinese", nameChinese);
}

std::string LanguagesAchievementGroup::NameIn(int language) const {
  const std::array<const std::string*, kLanguageCount> names{
      &nameEnglish,  &nameRussian, &nameSpanish,    &namePortuguese, &nameArabian, &nameHindi,  &nameTurkish,
      &nameJapanese, &nameFrench,  &nameIndonesian, &nameGerman,     &nameItalian, &nameChinese};
  // This test must come before the lookup, because the array is indexed without a bounds check.
  // The English fallback is returned as stored, without passing through ShownIn.
  if (!IsLanguage(language)) return nameEnglish;
  return ShownIn(language, *names[static_cast<std::size_t>(language)]);
}

std::string LanguagesAchievementGroup::GetAllSymbols() const {
  return nameEnglish + nameRussian + nameSpanish + namePortuguese + nameArabian + nameHindi + nameTurkish +
         nameJapanese + nameFrench + nameIndonesian + nameGerman + nameItalian + nameChinese;
}

}  // namespace game
