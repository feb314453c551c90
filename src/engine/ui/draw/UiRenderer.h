#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

class GlyphAtlas;
class UiDrawList;

/// Draws a UiDrawList with the interface's own shader into whatever framebuffer is bound (the
/// renderer's output buffer, after the scene). Owns its program, vertex buffers and the GPU copies
/// of the glyph pages, which it uploads again when a page changes. Render thread, context current;
/// GL objects made under an older context are made again.
class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  /// Draws the list over a target of `targetSize` pixels with alpha blending, no depth test.
  /// Returns the number of draw calls. Failing shader compilation is logged once; nothing is drawn.
  int Draw(const UiDrawList& list, GlyphAtlas& atlas, glm::ivec2 targetSize);

 private:
  bool Ensure();
  void Release();
  struct Gpu;
  std::unique_ptr<Gpu> _gpu;
  bool _failed = false;
};

}  // namespace engine
