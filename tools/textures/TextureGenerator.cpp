// Paints the game's surface textures: figure skins (wrapped around capsules: u goes round, v along
// the part), tiling grounds and ball patterns. Deterministic: the same build paints the same bytes.
// Usage: texture_generator OUTPUT_DIR
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <stb_image_write.h>
#include <glm/common.hpp>
#include <glm/exponential.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace {

using Painter = std::function<glm::vec3(glm::vec2 uv)>;

glm::vec3 Hex(std::uint32_t rgb) { return glm::vec3((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF) / 255.0f; }

/// Value noise on a grid that wraps every `period` cells, so textures tile without seams.
float Hash(int x, int y) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}
float Noise(glm::vec2 uv, int period) {
  const glm::vec2 p = uv * static_cast<float>(period);
  const glm::ivec2 i(glm::floor(p));
  const glm::vec2 f = p - glm::floor(p);
  const glm::vec2 s = f * f * (3.0f - 2.0f * f);
  auto at = [&](int dx, int dy) {
    return Hash(((i.x + dx) % period + period) % period, ((i.y + dy) % period + period) % period);
  };
  return glm::mix(glm::mix(at(0, 0), at(1, 0), s.x), glm::mix(at(0, 1), at(1, 1), s.x), s.y);
}
float Fbm(glm::vec2 uv, int period) {
  return 0.55f * Noise(uv, period) + 0.3f * Noise(uv, period * 2) + 0.15f * Noise(uv, period * 4);
}
/// 1 inside a band of width `w` around integer multiples, with a soft edge of `soft`.
float Band(float x, float w, float soft) {
  const float d = std::abs(x - std::round(x));
  return 1.0f - glm::smoothstep(w * 0.5f - soft, w * 0.5f + soft, d);
}

bool Write(const std::filesystem::path& dir, const std::string& name, int size, const Painter& paint) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 3);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const glm::vec2 uv((static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                         (static_cast<float>(y) + 0.5f) / static_cast<float>(size));
      const glm::vec3 c = glm::clamp(paint(uv), 0.0f, 1.0f);
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * size + x) * 3];
      for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(c[k] * 255.0f + 0.5f);
    }
  }
  const std::string path = (dir / (name + ".png")).string();
  if (stbi_write_png(path.c_str(), size, size, 3, pixels.data(), size * 3) == 0) {
    std::fprintf(stderr, "texture_generator: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: texture_generator OUTPUT_DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "texture_generator: cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
    return 1;
  }

  bool ok = true;
  // Skins: soft fabric grain over a base, so the figure never looks like flat plastic.
  auto fabric = [](glm::vec3 base, glm::vec2 uv) { return base * (0.93f + 0.1f * Fbm(uv, 16)); };
  ok &= Write(dir, "skin_1", 256, [&](glm::vec2 uv) {                 // classic: warm orange, lighter up top
    return fabric(glm::mix(Hex(0xFFB347), Hex(0xF08A2C), uv.y), uv);  // picture rows go top down
  });
  ok &= Write(dir, "skin_2", 256, [&](glm::vec2 uv) {  // sailor: navy and white rings
    return fabric(glm::mix(Hex(0x24407A), Hex(0xF4F1EA), Band(uv.y * 8.0f, 0.45f, 0.02f)), uv);
  });
  ok &= Write(dir, "skin_3", 256, [&](glm::vec2 uv) {  // mint with white dots
    const glm::vec2 cell = glm::fract(uv * glm::vec2(8.0f, 8.0f)) - 0.5f;
    const float dot = 1.0f - glm::smoothstep(0.22f, 0.26f, glm::length(cell));
    return fabric(glm::mix(Hex(0x4CC9A6), Hex(0xFFFFFF), dot), uv);
  });
  ok &= Write(dir, "skin_4", 256, [&](glm::vec2 uv) {  // camouflage
    const float n = Fbm(uv, 6);
    glm::vec3 c = Hex(0x6B8E4E);
    if (n > 0.45f) c = Hex(0x4A6B3A);
    if (n > 0.58f) c = Hex(0x8C7A55);
    if (n > 0.7f) c = Hex(0x2F3D2A);
    return fabric(c, uv);
  });
  ok &= Write(dir, "skin_5", 256, [&](glm::vec2 uv) {  // gold with a sheen band
    const float sheen = 0.5f + 0.5f * std::sin(uv.y * 6.2831853f * 2.0f);
    return glm::mix(Hex(0xC8962E), Hex(0xFFE08A), sheen * 0.6f) * (0.96f + 0.06f * Fbm(uv, 32));
  });
  ok &= Write(dir, "skin_6", 256, [&](glm::vec2 uv) {  // candy: pink and white diagonal stripes
    return fabric(glm::mix(Hex(0xF25C8A), Hex(0xFFF0F5), Band((uv.x + uv.y) * 6.0f, 0.5f, 0.02f)), uv);
  });
  ok &= Write(dir, "skin_7", 256, [&](glm::vec2 uv) {  // neon: deep blue with glowing cyan circuit lines
    const float lines =
        std::max(Band(uv.x * 6.0f, 0.06f, 0.01f), Band(uv.y * 10.0f + std::floor(uv.x * 6.0f) * 0.5f, 0.06f, 0.01f));
    return fabric(glm::mix(Hex(0x14204A), Hex(0x3CE0FF), lines), uv);
  });
  ok &= Write(dir, "skin_8", 256, [&](glm::vec2 uv) {  // chrome: cool silver with bright reflections
    const float sheen = 0.5f + 0.5f * std::sin((uv.y * 3.0f + 0.3f * Fbm(uv, 4)) * 6.2831853f);
    return glm::mix(Hex(0x8E99A6), Hex(0xF2F6FA), sheen);
  });

  // Grounds tile: one picture is a 2 × 2 block of soft squares; materials repeat it.
  auto checker = [](glm::vec2 uv, glm::vec3 a, glm::vec3 b) {
    const glm::vec2 q = glm::floor(uv * 2.0f);
    const float pick = std::fmod(q.x + q.y, 2.0f);
    return glm::mix(a, b, pick) * (0.95f + 0.08f * Fbm(uv, 8));
  };
  ok &= Write(dir, "ground_grass", 256, [&](glm::vec2 uv) { return checker(uv, Hex(0x8CCB6A), Hex(0x7DBB5D)); });
  ok &= Write(dir, "ground_sand", 256, [&](glm::vec2 uv) { return checker(uv, Hex(0xF1D9A6), Hex(0xE7CB92)); });
  ok &= Write(dir, "ground_tiles", 256, [&](glm::vec2 uv) {
    const glm::vec3 tile = checker(uv, Hex(0xE9EDF2), Hex(0xD5DDE6));
    const float grout = std::max(Band(uv.x * 2.0f, 0.03f, 0.006f), Band(uv.y * 2.0f, 0.03f, 0.006f));
    return glm::mix(tile, Hex(0xA9B4C2), grout);
  });

  ok &= Write(dir, "ground_planks", 256, [&](glm::vec2 uv) {  // warehouse floor boards
    const float board = std::floor(uv.y * 4.0f);
    const glm::vec3 wood = glm::mix(Hex(0xB88A5A), Hex(0xA47A4E), std::fmod(board, 2.0f)) *
                           (0.9f + 0.15f * Noise(glm::vec2(uv.x * 0.25f, uv.y * 4.0f), 16));
    return glm::mix(wood, Hex(0x6E4F32), Band(uv.y * 4.0f, 0.05f, 0.01f));
  });
  ok &= Write(dir, "ground_meadow", 256, [&](glm::vec2 uv) { return checker(uv, Hex(0xA8D86E), Hex(0x96C95E)); });
  ok &= Write(dir, "ground_stone", 256, [&](glm::vec2 uv) {  // quarry: grey flags with dark joints
    const glm::vec3 stone = checker(uv, Hex(0xB4B0AA), Hex(0xA29E98)) * (0.9f + 0.15f * Fbm(uv, 16));
    const float joint = std::max(Band(uv.x * 2.0f, 0.04f, 0.01f), Band(uv.y * 2.0f, 0.04f, 0.01f));
    return glm::mix(stone, Hex(0x5E5A55), joint);
  });
  ok &= Write(dir, "ground_space", 256, [&](glm::vec2 uv) {  // a dark deck with faint glowing seams
    const glm::vec3 deck = checker(uv, Hex(0x2A2F4A), Hex(0x252A42));
    const float seam = std::max(Band(uv.x * 2.0f, 0.02f, 0.005f), Band(uv.y * 2.0f, 0.02f, 0.005f));
    return glm::mix(deck, Hex(0x7F8CFF), seam * 0.8f);
  });
  ok &= Write(dir, "ground_lava", 256, [&](glm::vec2 uv) {  // black rock split by glowing cracks
    const float n = Fbm(uv, 4);
    const float crack = 1.0f - glm::smoothstep(0.0f, 0.05f, std::abs(n - 0.5f));
    return glm::mix(Hex(0x2B2424) * (0.85f + 0.3f * Fbm(uv, 16)), Hex(0xFF6A1F), crack);
  });
  // Balls: a beach ball of six segments round u, and a bowling-style dark marble.
  ok &= Write(dir, "ball_beach", 256, [&](glm::vec2 uv) {
    const glm::vec3 colours[] = {Hex(0xFF5A5F), Hex(0xFFFFFF), Hex(0x3FA9F5),
                                 Hex(0xFFFFFF), Hex(0xFFD23F), Hex(0xFFFFFF)};
    const int segment = std::min(5, static_cast<int>(uv.x * 6.0f));
    const float pole = glm::smoothstep(0.08f, 0.1f, std::min(uv.y, 1.0f - uv.y));
    return glm::mix(Hex(0xFFFFFF), colours[segment], pole);
  });
  ok &= Write(dir, "ball_marble", 256, [&](glm::vec2 uv) {
    const float vein = std::abs(std::sin((uv.x * 3.0f + Fbm(uv, 4) * 2.5f) * 6.2831853f));
    return glm::mix(Hex(0x2A2F45), Hex(0x6A7BB5), glm::pow(1.0f - vein, 6.0f));
  });
  return ok ? 0 : 1;
}
