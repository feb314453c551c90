#pragma once

#include <string>
#include <string_view>

namespace engine {

/// The languages the device can report. Languages the game does not tell apart are Unknown;
/// Chinese is split by script where the locale says which one.
enum class SystemLanguageId {
  Unknown,
  English,
  Russian,
  Spanish,
  Portuguese,
  Arabic,
  Hindi,
  Turkish,
  Japanese,
  French,
  Indonesian,
  German,
  Italian,
  Chinese,
  ChineseSimplified,
  ChineseTraditional,
};

/// The device's language. The program calls SetOverride from `--system-language CODE` (an empty
/// code clears it; each Engine starts without one); otherwise the locale environment is read,
/// first of LC_ALL, LC_MESSAGES, LANG that is set and not empty, as the C library does. "C",
/// "POSIX" and no locale at all are English.
class SystemLanguage {
 public:
  static SystemLanguageId Current();
  static void SetOverride(std::string code);

  /// A POSIX locale name or a language tag: "ru_RU.UTF-8", "zh_TW", "zh-Hant", "pt_BR@euro", "de".
  static SystemLanguageId FromLocale(std::string_view locale);
  static const char* Name(SystemLanguageId language);
};

}  // namespace engine
