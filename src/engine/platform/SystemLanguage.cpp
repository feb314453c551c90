/*
 * Turns the name of a locale into a SystemLanguageId. Current picks the text, the override before
 * the environment, and hands it to FromLocale, which cuts off the language part and looks it up in
 * a table; for Chinese, the rest of the name decides between the scripts. Nothing is cached, so a
 * new override or a changed environment shows at the next call. Name goes the other way, from the
 * id to a fixed English word.
 */
#include "engine/platform/SystemLanguage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "engine/core/ClassWide.h"

namespace engine {
namespace {

// Set by the program for its run; a fresh Engine starts from the device's own language.
struct Override {
  std::string code;
};
ClassWide<Override> g_override;

std::string Lower(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for negative values, so each char passes through unsigned char
  // first; bytes above 127 would otherwise be a risk.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// A locale is language[_territory][.codeset][@modifier]; tags use "-" and may carry a script.
SystemLanguageId Chinese(std::string_view rest) {
  const std::string lower = Lower(rest);
  const auto has = [&](std::string_view part) { return lower.find(part) != std::string::npos; };
  // The script is tested before the territory because it is the more exact: "zh-Hans-HK" arrives
  // as "Hans-HK" and is Simplified, although HK alone means Traditional.
  if (has("hant")) return SystemLanguageId::ChineseTraditional;
  if (has("hans")) return SystemLanguageId::ChineseSimplified;
  // "TW.UTF-8" gives "tw". With neither codeset nor modifier the search yields npos and the whole
  // text is kept.
  std::string territory = lower.substr(0, lower.find_first_of(".@"));
  if (territory == "tw" || territory == "hk" || territory == "mo") {
    return SystemLanguageId::ChineseTraditional;
  }
  if (territory == "cn" || territory == "sg") return SystemLanguageId::ChineseSimplified;
  return SystemLanguageId::Chinese;
}

}  // namespace

SystemLanguageId SystemLanguage::FromLocale(std::string_view locale) {
  const std::size_t end = locale.find_first_of("_-.@");
  const std::string language = Lower(locale.substr(0, end));
  // substr throws when it starts at npos, so a bare "de" needs its own empty rest.
  std::string_view rest = end == std::string_view::npos ? std::string_view() : locale.substr(end);
  while (!rest.empty() && (rest.front() == '_' || rest.front() == '-')) rest.remove_prefix(1);
  // The codeset is already cut off here, so "C.UTF-8" counts as "c" too.
  if (language.empty() || language == "c" || language == "posix") return SystemLanguageId::English;
  static constexpr std::array<std::pair<std::string_view, SystemLanguageId>, 13> kTable{{
      {"en", SystemLanguageId::English},
      {"ru", SystemLanguageId::Russian},
      {"es", SystemLanguageId::Spanish},
      {"pt", SystemLanguageId::Portuguese},
      {"ar", SystemLanguageId::Arabic},
      {"hi", SystemLanguageId::Hindi},
      {"tr", SystemLanguageId::Turkish},
      {"ja", SystemLanguageId::Japanese},
      {"fr", SystemLanguageId::French},
      {"id", SystemLanguageId::Indonesian},
      {"in", SystemLanguageId::Indonesian},  // the older code for Indonesian
      {"de", SystemLanguageId::German},
      {"it", SystemLanguageId::Italian},
  }};
  if (language == "zh") return Chinese(rest);
  // The whole language part must match, so a three-letter "eng" is Unknown, not English.
  for (const auto& [code, id] : kTable) {
    if (language == code) return id;
  }
  return SystemLanguageId::Unknown;
}

SystemLanguageId SystemLanguage::Current() {
  if (!g_override.code.empty()) return FromLocale(g_override.code);
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // The first variable with text decides, even when its language is Unknown: LC_ALL=sv hides
    // LANG=de.
    if (const char* value = std::getenv(variable); value && *value) return FromLocale(value);
  }
  return SystemLanguageId::English;
}

void SystemLanguage::SetOverride(std::string code) { g_override.code = std::move(code); }

const char* SystemLanguage::Name(SystemLanguageId language) {
  // Without a default label, a compiler that checks enum switches can report a missing language;
  // the return below serves values outside the enum.
  switch (language) {
    case SystemLanguageId::Unknown:
      return "Unknown";
    case SystemLanguageId::English:
      return "English";
    case SystemLanguageId::Russian:
      return "Russian";
    case SystemLanguageId::Spanish:
      return "Spanish";
    case SystemLanguageId::Portuguese:
      return "Portuguese";
    case SystemLanguageId::Arabic:
      return "Arabic";
    case SystemLanguageId::Hindi:
      return "Hindi";
    case SystemLanguageId::Turkish:
      return "Turkish";
    case SystemLanguageId::Japanese:
      return "Japanese";
    case SystemLanguageId::French:
      return "French";
    case SystemLanguageId::Indonesian:
      return "Indonesian";
    case SystemLanguageId::German:
      return "German";
    case SystemLanguageId::Italian:
      return "Italian";
    case SystemLanguageId::Chinese:
      return "Chinese";
    case SystemLanguageId::ChineseSimplified:
      return "ChineseSimplified";
    case SystemLanguageId::ChineseTraditional:
      return "ChineseTraditional";
  }
  return "Unknown";
}

}  // namespace engine
