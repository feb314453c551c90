#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <glm/vec4.hpp>

#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace engine::test {

/// A headless window with its GL context and an initialised renderer, for tests that draw
/// offscreen and read the pixels back.
class RenderTestContext : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowSettings settings;
    settings.headless = true;
    settings.size = {320, 180};
    auto created = Window::Create(settings);
    ASSERT_TRUE(created) << created.error();
    window = std::move(created.value());
    renderer = std::make_unique<Renderer>();
    const Result<void> ready = renderer->Initialize();
    ASSERT_TRUE(ready) << ready.error();
  }
  void TearDown() override {
    renderer.reset();
    window.reset();
  }

  /// The colour at (x, y) from the top-left of the last frame, channels 0..1.
  glm::vec4 Pixel(int x, int y) {
    if (pixels.empty()) pixels = renderer->ReadOutput();
    const glm::ivec2 size = renderer->outputSize();
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * size.x + x) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
  }
  static float Luma(glm::vec4 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  std::vector<std::uint8_t> pixels;
};

}  // namespace engine::test
