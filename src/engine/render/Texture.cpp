#include "engine/render/Texture.h"

#include <algorithm>
#include <cassert>

#include <epoxy/gl.h>
#include <stb_image.h>

#include "engine/render/Window.h"

namespace engine {

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba, std::string name)
    : _width(width), _height(height), _pixels(std::move(rgba)), _name(std::move(name)) {
  assert(width > 0 && height > 0 && _pixels.size() == static_cast<std::size_t>(width) * height * 4 &&
         "Texture pixels must hold width x height RGBA bytes");
}

Texture::~Texture() {
  if (_id != 0 && GlContext::Alive() && _generation == GlContext::Generation()) glDeleteTextures(1, &_id);
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& path, std::string* error) {
  int w = 0;
  int h = 0;
  int channels = 0;
  stbi_uc* data = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
  if (data == nullptr) {
    if (error != nullptr) *error = "cannot read picture " + path.string() + ": " + stbi_failure_reason();
    return nullptr;
  }
  std::vector<std::uint8_t> pixels(data, data + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(data);
  return std::make_shared<Texture>(w, h, std::move(pixels), path.stem().string());
}

std::shared_ptr<Texture> Texture::Solid(glm::vec4 colour) {
  auto byte = [](float c) { return static_cast<std::uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return std::make_shared<Texture>(
      1, 1, std::vector<std::uint8_t>{byte(colour.r), byte(colour.g), byte(colour.b), byte(colour.a)}, "solid");
}

glm::vec4 Texture::PixelAt(int x, int y) const {
  x = std::clamp(x, 0, _width - 1);
  y = std::clamp(y, 0, _height - 1);
  const std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
  return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Texture::Bind(int unit) {
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  if (_id != 0 && _generation == GlContext::Generation()) {
    glBindTexture(GL_TEXTURE_2D, _id);
    return;
  }
  _generation = GlContext::Generation();
  glGenTextures(1, &_id);
  glBindTexture(GL_TEXTURE_2D, _id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Uploaded top row first, so GL's t = 0 is the picture's top; the lit shader samples at
  // t = 1 − v, putting the picture upright on faces whose v grows upwards.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, _pixels.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 4.0f);
  }
}

}  // namespace engine
