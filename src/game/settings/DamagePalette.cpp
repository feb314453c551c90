#include "game/settings/DamagePalette.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace game {
namespace {

// Channels of 0-255 are exact as floats.
constexpr glm::vec4 Rgb(int r, int g, int b) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f};
}

// A sequential blue ramp; from stop to stop no channel rises, so neither does the luminance.
constexpr std::array<glm::vec4, 8> kRamp = {Rgb(0xDE, 0xEB, 0xF7), Rgb(0xC6, 0xDB, 0xEF), Rgb(0x9E, 0xCA, 0xE1),
                                            Rgb(0x6B, 0xAE, 0xD6), Rgb(0x42, 0x92, 0xC6), Rgb(0x21, 0x71, 0xB5),
                                            Rgb(0x08, 0x51, 0x9C), Rgb(0x08, 0x30, 0x6B)};

float Clamped(float damage) { return std::isnan(damage) ? 0.0f : std::clamp(damage, 0.0f, 1.0f); }

float Linear(float channel) {
  return channel <= 0.04045f ? channel / 12.92f : std::pow((channel + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

glm::vec4 DamagePalette::ColorBlindTint(float damage) {
  const float position = Clamped(damage) * static_cast<float>(kRamp.size() - 1);
  const auto stop = std::min(static_cast<std::size_t>(position), kRamp.size() - 2);
  const float t = position - static_cast<float>(stop);
  return kRamp[stop] + (kRamp[stop + 1] - kRamp[stop]) * t;
}

glm::vec4 DamagePalette::Tint(float damage, bool colorBlind, glm::vec4 start, glm::vec4 end) {
  if (colorBlind) return ColorBlindTint(damage);
  // Weighted this way round, a part struck its most shows exactly the designer's end colour.
  const float t = Clamped(damage);
  return start * (1.0f - t) + end * t;
}

float DamagePalette::Lightness(glm::vec4 c) {
  const float y = 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
  return y > 216.0f / 24389.0f ? 116.0f * std::cbrt(y) - 16.0f : y * 24389.0f / 27.0f;
}

}  // namespace game
