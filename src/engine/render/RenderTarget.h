#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

/// An offscreen framebuffer: RGBA8 colour and a 24-bit depth with 8-bit stencil (the interface
/// masks with stencil), optionally multisampled. Render thread only; freed with the context alive.
class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  /// (Re)creates the buffers when size, samples or the kind of colour buffer differ. Samples above
  /// the driver's limit are lowered to it. With `sampledColour` (single-sampled only) the colour
  /// is a texture a shader can read (`colourTexture`). False when the driver rejects it.
  bool Ensure(glm::ivec2 size, int samples, bool sampledColour = false);
  unsigned colourTexture() const { return _texture; }
  void Bind() const;
  glm::ivec2 size() const { return _size; }
  int samples() const { return _samples; }
  unsigned framebuffer() const { return _fbo; }

  /// Reads the colour buffer, rows from the top, RGBA; empty before the buffers exist. Not for
  /// multisampled targets.
  std::vector<std::uint8_t> ReadPixels() const;

 private:
  void Release();
  glm::ivec2 _size{0};
  int _samples = -1;
  unsigned _fbo = 0;
  unsigned _colour = 0;
  unsigned _texture = 0;
  unsigned _depth = 0;
  unsigned _generation = 0;
};

}  // namespace engine
