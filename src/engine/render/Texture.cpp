/*
 * Turns picture files into GL textures while holding decoded pixels no longer than needed. Load
 * decodes at once; Open only checks a PNG's structure and leaves the decoding to DecodeLocked,
 * which Bind, pixels and PixelAt call under the mutex. Both ways of decoding try the ".rgba" copy
 * beside the picture first and fall back to stb_image. Bind uploads once per GL context generation
 * and then drops the pixels if the encoded file is still held to make them again. The encoded
 * bytes, the pixels and the size change together when a late decode fails, so code that changes
 * them must hold the mutex.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <fstream>
#include <string_view>

#include <epoxy/gl.h>
#include <stb_image.h>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/render/Window.h"

namespace engine {

namespace {

constexpr std::array<unsigned char, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// stb_image's own bound on a side; the product is bounded again below so width × height × 4
// always fits the int stb counts bytes in.
constexpr std::uint32_t kMaxSide = 1u << 24;

bool IsPng(std::string_view bytes) {
  // The length is tested first so that memcmp never reads past a shorter file.
  return bytes.size() >= kPngSignature.size() &&
         std::memcmp(bytes.data(), kPngSignature.data(), kPngSignature.size()) == 0;
}

// PNG stores its numbers with the highest byte first: 00 00 01 00 reads as 256. The caller must
// make sure that four bytes exist at the offset.
std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
  };
  return (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
}

// The types are greyscale (0), RGB (2), palette (3), greyscale with alpha (4) and RGBA (6).
// Palette indices stop at 8 bits because a palette has at most 256 entries.
bool ValidDepthForColourType(int colourType, int depth) {
  switch (colourType) {
    case 0:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
      return depth == 8 || depth == 16;
    default:
      return false;
  }
}

/// Reads a PNG's size from its header and walks its chunks to the end, refusing what the decoder
/// would refuse for its shape (a bad header, a chunk cut short, no picture data, no end, a
/// critical chunk it does not know) without decoding anything. Empty when the shape is fine, else
/// the reason.
std::string CheckPng(std::string_view bytes, int* width, int* height) {
  std::size_t at = kPngSignature.size();
  bool first = true;
  bool palette = false;
  bool hasPalette = false;
  bool hasData = false;
  while (true) {
    // The position never passes the end of the bytes, so this unsigned subtraction cannot wrap. It
    // starts at 8, which needs IsPng to have accepted the bytes beforehand.
    if (bytes.size() - at < 8) return "the file ends before its last chunk";
    const std::uint32_t length = BigEndian32(bytes, at);
    const std::string_view type = bytes.substr(at + 4, 4);
    at += 8;
    // The length is compared before it is subtracted, so a huge value from the file cannot wrap
    // the second test. The 4 bytes are the CRC that follows the data.
    if (length > bytes.size() - at || bytes.size() - at - length < 4)
      return "chunk " + std::string(type) + " is cut short";
    const std::string_view data = bytes.substr(at, length);
    at += static_cast<std::size_t>(length) + 4;  // and the CRC, which the decoder does not check either
    // One comparison catches two faults: a first chunk that is not IHDR, and a second IHDR later
    // on.
    if (first != (type == "IHDR")) return "the header is not the first chunk";
    if (type == "IHDR") {
      first = false;
      // The fixed reads up to data[12] below rely on this length.
      if (length != 13) return "the header has the wrong length";
      const std::uint32_t w = BigEndian32(data, 0);
      const std::uint32_t h = BigEndian32(data, 4);
      const int depth = static_cast<unsigned char>(data[8]);
      const int colourType = static_cast<unsigned char>(data[9]);
      if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return "the picture's size is out of range";
      // The product is taken in 64 bits. 16384 × 16384 needs 2^30 bytes and passes; 16384 × 32768
      // needs 2^31 and is refused.
      if (static_cast<std::uint64_t>(w) * h * 4 > 0x7FFFFFFFu) return "the picture is too large";
      if (!ValidDepthForColourType(colourType, depth)) return "unsupported colour type and depth";
      if (data[10] != 0 || data[11] != 0 || static_cast<unsigned char>(data[12]) > 1)
        return "unsupported compression, filter or interlace";
      *width = static_cast<int>(w);
      *height = static_cast<int>(h);
      palette = colourType == 3;
    } else if (type == "PLTE") {
      hasPalette = true;
    } else if (type == "IDAT") {
      // The palette has to come before the first data chunk, so a PLTE found later does not help.
      if (palette && !hasPalette) return "the palette is missing";
      hasData = true;
    } else if (type == "IEND") {
      return hasData ? std::string() : "the picture has no data";
    } else if (type != "tRNS" && type != "CgBI" && (static_cast<unsigned char>(type[0]) & 0x20) == 0) {
      return "unknown critical chunk " + std::string(type);
    }
  }
}

// The final 4 makes stb expand its output to RGBA whatever the file holds, so the byte count uses
// 4 and not the file's own channel count. An empty result means failure, and `error` must not be
// null because it is written then.
std::vector<std::uint8_t> DecodeRgba(std::string_view bytes, int* width, int* height, std::string* error) {
  int channels = 0;
  stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                        width, height, &channels, 4);
  if (data == nullptr) {
    // stb gives up on some corrupt data without saying why.
    const char* reason = stbi_failure_reason();
    *error = reason != nullptr ? reason : "corrupt data";
    return {};
  }
  const std::size_t count = static_cast<std::size_t>(*width) * static_cast<std::size_t>(*height) * 4;
  std::vector<std::uint8_t> pixels(data, data + count);
  stbi_image_free(data);
  return pixels;
}

// A decoded copy: "TPIX", the format's version, the source's byte count and FNV-1a hash, width and
// height, then the RGBA rows. Every number is little-endian.
constexpr std::string_view kCopyMagic = "TPIX";
constexpr std::uint32_t kCopyVersion = 1;
constexpr std::size_t kCopyHeader = 32;

// Each byte is mixed in as unsigned; a signed 0x89 would be extended and flip the upper bits of
// the hash too, giving different hashes on platforms where char differs in sign.
std::uint64_t Fnv1a(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// Starts at the last byte and shifts upwards, so 02 01 00 00 reads as 258. The result does not
// depend on the machine's byte order.
std::uint64_t LittleEndian(std::string_view bytes, std::size_t at, int size) {
  std::uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

void AppendLittleEndian(std::string& out, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

/// The pixels of `copy` when it was made from exactly `source`; none otherwise.
std::vector<std::uint8_t> PixelsFromCopy(std::string_view copy, std::string_view source, int* width, int* height) {
  // The tests run from cheap to costly: the header length guards the reads after it, and the
  // source is hashed only once its size matches.
  if (copy.size() < kCopyHeader || copy.substr(0, 4) != kCopyMagic || LittleEndian(copy, 4, 4) != kCopyVersion ||
      LittleEndian(copy, 8, 8) != source.size() || LittleEndian(copy, 16, 8) != Fnv1a(source)) {
    return {};
  }
  const std::uint64_t w = LittleEndian(copy, 24, 4);
  const std::uint64_t h = LittleEndian(copy, 28, 4);
  // With both sides at most 2^24, the 64-bit product cannot overflow. The size must match exactly:
  // a 2 × 1 picture needs 32 + 8 bytes, so a truncated or padded copy is rejected.
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || copy.size() - kCopyHeader != w * h * 4) return {};
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  const auto* pixels = reinterpret_cast<const std::uint8_t*>(copy.data() + kCopyHeader);
  return std::vector<std::uint8_t>(pixels, pixels + (copy.size() - kCopyHeader));
}

/// The picture's pixels from its decoded copy, or else from decoding `bytes`.
std::vector<std::uint8_t> DecodePicture(const std::filesystem::path& path, std::string_view bytes, int* width,
                                        int* height, std::string* error) {
  // A missing, stale or damaged copy is no error; it only costs a decode of the original.
  if (auto copy = FileRead::All(Texture::DecodedCopyPath(path), FileRead::kMaxAssetBytes)) {
    std::vector<std::uint8_t> pixels = PixelsFromCopy(copy.value(), bytes, width, height);
    if (!pixels.empty()) return pixels;
  }
  return DecodeRgba(bytes, width, height, error);
}

Result<std::string> ReadPicture(const std::filesystem::path& path) {
  auto bytes = FileRead::All(path, FileRead::kMaxAssetBytes);
  if (!bytes) return Error{"cannot read picture " + path.string() + ": " + bytes.error()};
  // DecodeRgba hands the length to stb as an int, so anything larger is refused here.
  if (bytes.value().size() > 0x7FFFFFFFu) return Error{"cannot read picture " + path.string() + ": too large"};
  return std::move(bytes.value());
}

}  // namespace

// Leaves the encoded bytes empty, which is how Bind knows that these pixels cannot be made again
// and must be kept.
Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba, std::string name)
    : _width(width), _height(height), _name(std::move(name)), _pixels(std::move(rgba)) {
  assert(width > 0 && height > 0 &&
         _pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 &&
         "Texture pixels must hold width x height RGBA bytes");
}

// Takes the size from CheckPng and holds no pixels until DecodeLocked fills them.
Texture::Texture(int width, int height, std::string encoded, std::string name)
    : _width(width), _height(height), _name(std::move(name)), _encoded(std::move(encoded)) {}

Texture::~Texture() {
  // GL names die with their context, and a newer context may have given the same number to another
  // texture. So the name is deleted only while the context that made it is alive.
  if (_id != 0 && GlContext::Alive() && _generation == GlContext::Generation()) glDeleteTextures(1, &_id);
}

Result<std::shared_ptr<Texture>> Texture::Load(const std::filesystem::path& path) {
  auto bytes = ReadPicture(path);
  if (!bytes) return Error{bytes.error()};
  int w = 0;
  int h = 0;
  std::string why;
  std::vector<std::uint8_t> pixels = DecodePicture(path, bytes.value(), &w, &h, &why);
  if (pixels.empty()) return Error{"cannot read picture " + path.string() + ": " + why};
  return std::make_shared<Texture>(w, h, std::move(pixels), path.stem().string());
}

std::shared_ptr<Texture> Texture::Open(const std::filesystem::path& path, std::string* error) {
  auto bytes = ReadPicture(path);
  if (!bytes) {
    if (error != nullptr) *error = bytes.error();
    return nullptr;
  }
  if (!IsPng(bytes.value())) {
    // Only PNG has a structure check here, so other formats are decoded straight away, and a
    // broken file is reported now instead of at the first draw.
    Result<std::shared_ptr<Texture>> loaded = Load(path);
    if (!loaded && error != nullptr) *error = loaded.error();
    return loaded.value_or(nullptr);
  }
  int w = 0;
  int h = 0;
  if (std::string why = CheckPng(bytes.value(), &w, &h); !why.empty()) {
    if (error != nullptr) *error = "cannot read picture " + path.string() + ": " + why;
    return nullptr;
  }
  // Uses new because std::make_shared cannot reach the private constructor.
  std::shared_ptr<Texture> texture(new Texture(w, h, std::move(bytes.value()), path.stem().string()));
  texture->_file = path.string();
  return texture;
}

std::filesystem::path Texture::DecodedCopyPath(const std::filesystem::path& picture) {
  return picture.string() + ".rgba";
}

Result<void> Texture::WriteDecodedCopy(const std::filesystem::path& picture) {
  auto bytes = ReadPicture(picture);
  if (!bytes) return Error{bytes.error()};
  const std::filesystem::path target = DecodedCopyPath(picture);
  int w = 0;
  int h = 0;
  if (auto copy = FileRead::All(target, FileRead::kMaxAssetBytes)) {
    // A matching copy is left untouched, so repeated runs neither decode nor write.
    if (!PixelsFromCopy(copy.value(), bytes.value(), &w, &h).empty()) return {};
  }
  std::string why;
  const std::vector<std::uint8_t> pixels = DecodeRgba(bytes.value(), &w, &h, &why);
  if (pixels.empty()) return Error{"cannot read picture " + picture.string() + ": " + why};
  std::string copy(kCopyMagic);
  AppendLittleEndian(copy, kCopyVersion, 4);
  AppendLittleEndian(copy, bytes.value().size(), 8);
  AppendLittleEndian(copy, Fnv1a(bytes.value()), 8);
  AppendLittleEndian(copy, static_cast<std::uint32_t>(w), 4);
  AppendLittleEndian(copy, static_cast<std::uint32_t>(h), 4);
  copy.append(reinterpret_cast<const char*>(pixels.data()), pixels.size());
  // The temporary file sits in the target's own folder, which keeps the rename within one file
  // system.
  const std::filesystem::path temporary = target.string() + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(copy.data(), static_cast<std::streamsize>(copy.size()));
    // Closing flushes the last buffered bytes, so the check below also sees a failure at that
    // point, such as a full disk. A failed open shows up there too.
    out.close();
    if (!out) return Error{"cannot write " + temporary.string()};
  }
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  if (error) return Error{"cannot write " + target.string() + ": " + error.message()};
  return {};
}

std::shared_ptr<Texture> Texture::Solid(glm::vec4 colour) {
  // Adding 0.5 rounds to the nearest step instead of cutting off: 0.5 becomes 128 and 1.0 stays
  // 255.
  auto byte = [](float c) { return static_cast<std::uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return std::make_shared<Texture>(
      1, 1, std::vector<std::uint8_t>{byte(colour.r), byte(colour.g), byte(colour.b), byte(colour.a)}, "solid");
}

// The caller must hold _pixelsMutex. Afterwards the pixels are never empty and match the width and
// height, either as the decoded picture or as one white pixel.
void Texture::DecodeLocked() const {
  if (!_pixels.empty()) return;
  assert(!_encoded.empty() && "only an opened picture lets go of its pixels");
  int w = 0;
  int h = 0;
  std::string why;
  _pixels = DecodePicture(_file, _encoded, &w, &h, &why);
  // The size was already given out from the PNG header, so a decode that yields another size
  // counts as a failure.
  if (!_pixels.empty() && w == _width && h == _height) return;
  Log::Warning("Picture " + _file + " cannot be decoded (" + (why.empty() ? "its size changed" : why) +
               "); it draws as plain white");
  _width = _height = 1;
  _pixels.assign(4, 255);
  // Without encoded bytes the texture behaves like one made from pixels: Bind keeps the white
  // pixel, and no later call decodes or warns again.
  _encoded.clear();  // decoded once as white, for good
}

const std::vector<std::uint8_t>& Texture::pixels() const {
  std::lock_guard lock(_pixelsMutex);
  DecodeLocked();
  return _pixels;
}

bool Texture::holdsPixels() const {
  std::lock_guard lock(_pixelsMutex);
  return !_pixels.empty();
}

glm::vec4 Texture::PixelAt(int x, int y) const {
  std::lock_guard lock(_pixelsMutex);
  DecodeLocked();
  // Clamping has to follow the decode, since a failed one shrinks the picture to 1 × 1.
  // Coordinates outside the picture take the nearest edge pixel.
  x = std::clamp(x, 0, _width - 1);
  y = std::clamp(y, 0, _height - 1);
  const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x);
  // In a picture 4 wide, (1, 2) is pixel 9 and starts at byte 36. The stored sRGB values are only
  // scaled to 0 to 1, not made linear.
  const std::uint8_t* p = &_pixels[at * 4];
  return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Texture::Bind(int unit) {
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  // The usual path once uploaded: no lock and no decode. A name from an earlier generation belongs
  // to a context that is gone, so it is replaced below without being deleted.
  if (_id != 0 && _generation == GlContext::Generation()) {
    glBindTexture(GL_TEXTURE_2D, _id);
    return;
  }
  std::lock_guard lock(_pixelsMutex);
  DecodeLocked();
  _generation = GlContext::Generation();
  glGenTextures(1, &_id);
  glBindTexture(GL_TEXTURE_2D, _id);
  // Rows are tightly packed. If an alignment of 8 were still set from elsewhere, a row of 3 pixels
  // would be read as 16 bytes instead of 12.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Uploaded top row first, so GL's t = 0 is the picture's top; the lit shader samples at
  // t = 1 − v, putting the picture upright on faces whose v grows upwards.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, _pixels.data());
  // Needs the base level uploaded above; the mipmapped minifying filter below needs the levels
  // made here.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // Anisotropic filtering is an extension in OpenGL 3.3, so it is set only where the driver offers
  // it.
  if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 4.0f);
  }
  // The driver holds its own copy now; an opened picture can be decoded again from its file.
  if (!_encoded.empty()) std::vector<std::uint8_t>().swap(_pixels);
}

}  // namespace engine
