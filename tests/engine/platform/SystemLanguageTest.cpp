/*
 * Checks how a locale name becomes a language, which environment variable decides, and how an
 * override interacts with both. The override is process-wide state, so tests clear it with an
 * empty string or let an Engine do so. The variables are set through EnvironmentGuard and return
 * to their old values at the end of its scope.
 */
#include "engine/platform/SystemLanguage.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/EnvironmentGuard.h"

namespace engine {
namespace {

using testing::EnvironmentGuard;
using Id = SystemLanguageId;

// The rows cover an ignored encoding and modifier, both separators, any letter case and the older
// code "in" for Indonesian. Chinese is split by region or script: "zh" alone stays general,
// "zh_SG" is simplified and "zh_HK" traditional. An unsupported language gives Unknown, but an
// empty name gives English.
TEST(SystemLanguageTest, LocaleNamesAndTags) {
  const std::pair<const char*, Id> cases[] = {
      {"ru_RU.UTF-8", Id::Russian},
      {"es_MX", Id::Spanish},
      {"pt_BR@euro", Id::Portuguese},
      {"ar_EG.UTF-8", Id::Arabic},
      {"hi_IN", Id::Hindi},
      {"tr", Id::Turkish},
      {"ja_JP.eucJP", Id::Japanese},
      {"fr_CA", Id::French},
      {"id_ID", Id::Indonesian},
      {"in_ID", Id::Indonesian},
      {"de_AT.UTF-8", Id::German},
      {"it_IT", Id::Italian},
      {"zh", Id::Chinese},
      {"zh_CN.UTF-8", Id::ChineseSimplified},
      {"zh_SG", Id::ChineseSimplified},
      {"zh_TW", Id::ChineseTraditional},
      {"zh_HK.UTF-8", Id::ChineseTraditional},
      {"zh-Hant", Id::ChineseTraditional},
      {"zh-Hans-CN", Id::ChineseSimplified},
      {"en_GB.UTF-8", Id::English},
      {"C", Id::English},
      {"C.UTF-8", Id::English},
      {"POSIX", Id::English},
      {"", Id::English},
      {"ko_KR", Id::Unknown},
      {"RU_ru", Id::Russian},
  };
  for (const auto& [locale, id] : cases) {
    EXPECT_EQ(SystemLanguage::FromLocale(locale), id) << locale;
  }
}

TEST(SystemLanguageTest, EnvironmentPrecedenceAndOverride) {
  struct Case {
    const char* all;
    const char* messages;
    const char* lang;
    Id expected;
  };
  const Case cases[] = {
      {"de_DE", "fr_FR", "ru_RU", Id::German},
      {nullptr, "fr_FR", "ru_RU", Id::French},
      {"", "", "ru_RU", Id::Russian},
      {nullptr, nullptr, nullptr, Id::English},
  };
  // A leftover override would hide the variables in every row.
  SystemLanguage::SetOverride("");
  for (const Case& c : cases) {
    EnvironmentGuard env;
    // LC_ALL is asked first, then LC_MESSAGES, then LANG. An empty value counts as unset, so the
    // third row falls through to Russian.
    env.Set("LC_ALL", c.all);
    env.Set("LC_MESSAGES", c.messages);
    env.Set("LANG", c.lang);
    EXPECT_EQ(SystemLanguage::Current(), c.expected);
  }
  EnvironmentGuard env;
  env.Set("LC_ALL", "de_DE");
  SystemLanguage::SetOverride("zh_TW");
  EXPECT_EQ(SystemLanguage::Current(), Id::ChineseTraditional);
  SystemLanguage::SetOverride("");
  EXPECT_EQ(SystemLanguage::Current(), Id::German);
}

TEST(SystemLanguageTest, EachEngineStartsWithoutAnOverrideAndLeavesNone) {
  EnvironmentGuard env;
  env.Set("LC_ALL", "fr_FR");
  // Set before the Engine exists, so French below shows that starting one clears it.
  SystemLanguage::SetOverride("ja_JP");
  {
    Engine engine;
    EXPECT_EQ(SystemLanguage::Current(), Id::French);
    SystemLanguage::SetOverride("ja_JP");
    EXPECT_EQ(SystemLanguage::Current(), Id::Japanese);
  }
  // The Japanese override set while the Engine ran ended with it, so the variable decides again.
  EXPECT_EQ(SystemLanguage::Current(), Id::French);
}

}  // namespace
}  // namespace engine
