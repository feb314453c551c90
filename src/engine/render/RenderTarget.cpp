/*
 * Creates, binds, reads back and frees the GL objects behind one offscreen framebuffer. Ensure is
 * the entry point: it compares the request with the stored size, sample count and colour kind, and
 * rebuilds all the objects when something differs. The generation it stores ties the object names
 * to one GL context, so Release deletes them only while that context lives and otherwise just
 * forgets them. Bind and ReadPixels work on whatever the last Ensure made.
 */
#include "engine/render/RenderTarget.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include <epoxy/gl.h>
#include <glm/common.hpp>

#include "engine/render/Window.h"

namespace engine {

RenderTarget::~RenderTarget() { Release(); }

void RenderTarget::Release() {
  if (_fbo != 0 && GlContext::Alive() && _generation == GlContext::Generation()) {
    glDeleteFramebuffers(1, &_fbo);
    if (_colour != 0) glDeleteRenderbuffers(1, &_colour);
    if (_texture != 0) glDeleteTextures(1, &_texture);
    glDeleteRenderbuffers(1, &_depth);
  }
  _fbo = _colour = _texture = _depth = 0;
  _size = {0, 0};
  _samples = -1;
}

bool RenderTarget::Ensure(glm::ivec2 size, int samples, bool sampledColour) {
  size = glm::max(size, glm::ivec2(1));
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Clamped before the comparison below, so the stored count matches next time: with a limit of 4,
  // a request for 8 is kept as 4 and found equal again.
  samples = std::clamp(samples, 0, static_cast<int>(maxSamples));
  // A multisampled request falls back to a renderbuffer, and colourTexture() is then 0.
  sampledColour = sampledColour && samples == 0;
  if (_fbo != 0 && _generation == GlContext::Generation() && size == _size && samples == _samples &&
      sampledColour == (_texture != 0)) {
    return true;
  }
  if (_generation != GlContext::Generation()) _fbo = _colour = _texture = _depth = 0;
  Release();
  _generation = GlContext::Generation();
  _size = size;
  _samples = samples;
  // The new framebuffer stays bound on success, while the early return above binds nothing, so
  // callers must bind what they need afterwards.
  glGenFramebuffers(1, &_fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
  if (sampledColour) {
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture, 0);
  } else {
    glGenRenderbuffers(1, &_colour);
    glBindRenderbuffer(GL_RENDERBUFFER, _colour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colour);
  }
  glGenRenderbuffers(1, &_depth);
  glBindRenderbuffer(GL_RENDERBUFFER, _depth);
  // Colour and depth need the same sample count, or the framebuffer is incomplete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
  // Kept, a refused buffer would pass the next call's check as though it were made.
  Release();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return false;
}

void RenderTarget::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
  glViewport(0, 0, _size.x, _size.y);
}

std::vector<std::uint8_t> RenderTarget::ReadPixels() const {
  if (_fbo == 0) return {};  // never made, or refused by the driver
  assert(_samples == 0 && "resolve a multisampled target before reading it");
  const auto w = static_cast<std::size_t>(_size.x);
  const auto h = static_cast<std::size_t>(_size.y);
  std::vector<std::uint8_t> pixels(w * h * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
  // Rows must be tightly packed to fit w * h * 4 bytes; an alignment of 8 would pad a 3-pixel row
  // from 12 to 16.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, _size.x, _size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL's rows start at the bottom; pictures and screen coordinates start at the top.
  std::vector<std::uint8_t> row(w * 4);
  // Swaps rows from both ends: of 5 rows, 0 and 4, then 1 and 3 trade places and row 2 stays.
  for (std::size_t y = 0; y < h / 2; ++y) {
    std::uint8_t* a = &pixels[y * w * 4];
    std::uint8_t* b = &pixels[(h - 1 - y) * w * 4];
    std::memcpy(row.data(), a, w * 4);
    std::memcpy(a, b, w * 4);
    std::memcpy(b, row.data(), w * 4);
  }
  return pixels;
}

}  // namespace engine
