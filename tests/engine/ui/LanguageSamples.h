#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/ui/text/Utf8.h"

namespace ui_test {

/// The thirteen interface languages in the game's order: each one's own name and a sentence. The
/// Arabic is written in joined presentation forms in reading order, as the translations store it.
struct LanguageSample {
  std::string_view name;
  std::string_view sentence;
};

inline constexpr std::array<LanguageSample, 13> kLanguageSamples{{
    {"English", "Throw balls at the figure and score points!"},
    {"Русский", "Бросай мячи в фигуру и набирай очки!"},
    {"Español", "¡Lanza pelotas al muñeco y gana puntos!"},
    {"Português", "Atire bolas no boneco e ganhe pontos já!"},
    {"ﺍﻟﻌﺮﺑﻴﺔ", "ﻣﺮﺣﺒﺎ ﺑﻚ ﻓﻲ ﺍﻟﻠﻌﺒﺔ! ﺍﺭﻡ ﺍﻟﻜﺮﺍﺕ ﻋﻠﻰ ﺍﻟﺪﻣﻴﺔ."},
    {"हिन्दी", "लक्ष्य पर गेंदें फेंको और अंक जीतो!"},
    {"Türkçe", "Doğru atışlarla puan kazan. İyi şanslar!"},
    {"日本語", "人形にボールを投げてポイントを獲得しよう！"},
    {"Français", "Lance des balles sur le pantin et gagne des points !"},
    {"Bahasa Indonesia", "Lempar bola ke boneka dan kumpulkan poin!"},
    {"Deutsch", "Wirf Bälle auf die Puppe – große Würfe zählen!"},
    {"Italiano", "Lancia le palle al pupazzo: più colpi, più punti!"},
    {"中文", "向人偶投掷球来获得分数！"},
}};

/// What the game hands a label for Arabic: the stored text with its characters reversed.
inline std::string GameDisplayForm(std::string_view stored) {
  std::u32string chars = engine::utf8::Decode(stored);
  return engine::utf8::Encode(std::u32string(chars.rbegin(), chars.rend()));
}

}  // namespace ui_test
