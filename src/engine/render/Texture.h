#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Result.h"

namespace engine {

/// An RGBA8 picture for materials (sRGB colours). The GPU copy with mipmaps is made on first use
/// on the render thread.
///
/// A texture made from pixels keeps them on the CPU, so a new GL context can upload them again. A
/// texture opened from a PNG file (`Open`) keeps only the file's bytes: it is decoded when it is
/// first bound or its pixels are asked for, and the decoded pixels are let go once they are on the
/// GPU. A game names every skin's and level's texture in its catalogue, but draws few of them, and
/// a decoded picture is five to ten times its file.
class Texture {
 public:
  /// `rgba` holds width × height × 4 bytes, rows from the top.
  Texture(int width, int height, std::vector<std::uint8_t> rgba, std::string name = {});
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  /// Decodes a PNG (or any format stb_image reads) into RGBA now; an error with the reason when
  /// the file is missing or not a picture.
  static Result<std::shared_ptr<Texture>> Load(const std::filesystem::path& path);
  /// Like Load, but a PNG is only read and its structure checked (header, chunks up to the end);
  /// its pixels are decoded when first needed. Other formats are decoded now. A PNG whose data
  /// turns out not to decode then is one warning naming the file, and draws as plain white.
  static std::shared_ptr<Texture> Open(const std::filesystem::path& path, std::string* error);
  static std::shared_ptr<Texture> Solid(glm::vec4 colour);

  /// A picture's decoded copy: its pixels beside the file (its name with ".rgba" added), made at
  /// build time by tools/pixel_cache and stamped with the size and hash of the bytes it was
  /// decoded from. Load and a first decode take the pixels from a copy that matches the file's
  /// bytes, and decode the file when there is none, or it is broken or stale.
  static std::filesystem::path DecodedCopyPath(const std::filesystem::path& picture);
  /// Writes `picture`'s decoded copy (through a temporary file renamed into place, so a reader
  /// never sees part of one), unless a matching one is there. The reason when it cannot.
  static Result<void> WriteDecodedCopy(const std::filesystem::path& picture);

  /// The picture's size; 1 × 1 once an opened PNG has failed to decode.
  int width() const { return _width; }
  int height() const { return _height; }
  const std::string& name() const { return _name; }
  /// The decoded pixels (decoding an opened PNG first). Valid until the texture is next bound.
  const std::vector<std::uint8_t>& pixels() const;
  /// Whether the decoded pixels are held on the CPU now.
  bool holdsPixels() const;
  /// Colour of a pixel (x right, y down from the top-left), for tests and picking.
  glm::vec4 PixelAt(int x, int y) const;

  /// Render thread, context current: binds to texture `unit`, uploading first when needed.
  void Bind(int unit);

 private:
  Texture(int width, int height, std::string encoded, std::string name);
  void DecodeLocked() const;

  // Changed only when an opened PNG fails to decode (under the mutex, on the thread that asked).
  mutable int _width;
  mutable int _height;
  std::string _name;
  // An opened PNG's file, kept to decode again for a new context; empty for a texture of pixels.
  mutable std::string _encoded;
  std::string _file;  // an opened picture's path, for the warning when it fails to decode late
  mutable std::mutex _pixelsMutex;
  mutable std::vector<std::uint8_t> _pixels;
  unsigned _id = 0;
  unsigned _generation = 0;
};

}  // namespace engine
