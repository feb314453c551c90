#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// An RGBA8 picture for materials (sRGB colours). Decoding happens where it is made (any thread);
/// the GPU copy with mipmaps is made on first use on the render thread. The pixels stay on the CPU
/// so a new GL context can upload them again.
class Texture {
 public:
  /// `rgba` holds width × height × 4 bytes, rows from the top.
  Texture(int width, int height, std::vector<std::uint8_t> rgba, std::string name = {});
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  /// Decodes a PNG (or any format stb_image reads) into RGBA. Null with the reason in `error` when
  /// the file is missing or not a picture.
  static std::shared_ptr<Texture> Load(const std::filesystem::path& path, std::string* error);
  static std::shared_ptr<Texture> Solid(glm::vec4 colour);

  int width() const { return _width; }
  int height() const { return _height; }
  const std::string& name() const { return _name; }
  const std::vector<std::uint8_t>& pixels() const { return _pixels; }
  /// Colour of a pixel (x right, y down from the top-left), for tests and picking.
  glm::vec4 PixelAt(int x, int y) const;

  /// Render thread, context current: binds to texture `unit`, uploading first when needed.
  void Bind(int unit);

 private:
  int _width;
  int _height;
  std::vector<std::uint8_t> _pixels;
  std::string _name;
  unsigned _id = 0;
  unsigned _generation = 0;
};

}  // namespace engine
