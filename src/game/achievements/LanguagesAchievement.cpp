/*
 * Chooses a name or description by language number. NameIn and DescriptionIn hand Pick their
 * thirteen texts as pointers, and the position in that list is the language number. A further
 * language therefore has to be added at the same position in both lists, and also in Reflect and
 * GetAllSymbols.
 */
#include "game/achievements/LanguagesAchievement.h"

#include <array>

namespace game {

namespace {

// The check comes before the indexing, so a number outside the languages never reaches the array;
// it gets entry 0, English, without passing through ShownIn. Language 4 picks the fifth entry,
// Arabian, and returns what ShownIn makes of it.
std::string Pick(const std::array<const std::string*, kLanguageCount>& texts, int language) {
  if (!IsLanguage(language)) return *texts[0];
  return ShownIn(language, *texts[static_cast<std::size_t>(language)]);
}

}  // namespace

void LanguagesAchievement::Reflect(engine::Fields& f) {
  f("nameEnglish", nameEnglish)("nameRussian", nameRussian)("nameSpanish", nameSpanish)(
      "namePortuguese", namePortuguese)("nameArabian", nameArabian)("nameHindi", nameHindi)("nameTurkish", nameTurkish)(
      "nameJapanese", nameJapanese)("nameFrench", nameFrench)("nameIndonesian", nameIndonesian)(
      "nameGerman", nameGerman)("nameItalian", nameItalian)("nameChinese", nameChinese);
  f("descriptionEnglish", descriptionEnglish)("descriptionRussian", descriptionRussian)(
      "descriptionSpanish", descriptionSpanish)("descriptionPortuguese", descriptionPortuguese)(
      "descriptionArabian", descriptionArabian)("descriptionHindi", descriptionHindi)(
      "descriptionTurkish", descriptionTurkish)("descriptionJapanese", descriptionJapanese)(
      "descriptionFrench", descriptionFrench)("descriptionIndonesian", descriptionIndonesian)(
      "descriptionGerman", descriptionGerman)("descriptionItalian", descriptionItalian)("descriptionChinese",
                                                                                        descriptionChinese);
}

std::string LanguagesAchievement::NameIn(int language) const {
  // The pointers refer to this object's own strings, which outlive the call, so the twelve texts
  // not chosen are never copied.
  return Pick({&nameEnglish, &nameRussian, &nameSpanish, &namePortuguese, &nameArabian, &nameHindi, &nameTurkish,
               &nameJapanese, &nameFrench, &nameIndonesian, &nameGerman, &nameItalian, &nameChinese},
              language);
}

// Keeps the language order of NameIn: entry 12 is Chinese in both, so one number gives a matching
// name and description.
std::string LanguagesAchievement::DescriptionIn(int language) const {
  return Pick({&descriptionEnglish, &descriptionRussian, &descriptionSpanish, &descriptionPortuguese,
               &descriptionArabian, &descriptionHindi, &descriptionTurkish, &descriptionJapanese, &descriptionFrench,
               &descriptionIndonesian, &descriptionGerman, &descriptionItalian, &descriptionChinese},
              language);
}

// Joins the texts as stored, without ShownIn, so Arabian is not reversed here; repeated characters
// stay repeated.
std::string LanguagesAchievement::GetAllSymbols() const {
  return nameEnglish + nameRussian + nameSpanish + namePortuguese + nameArabian + nameHindi + nameTurkish +
         nameJapanese + nameFrench + nameIndonesian + nameGerman + nameItalian + nameChinese + descriptionEnglish +
         descriptionRussian + descriptionSpanish + descriptionPortuguese + descriptionArabian + descriptionHindi +
         descriptionTurkish + descriptionJapanese + descriptionFrench + descriptionIndonesian + descriptionGerman +
         descriptionItalian + descriptionChinese;
}

}  // namespace game
