/*
 * Turns a block of RGBA pixels into a PNG on disk and reports the first step that fails. The size
 * is checked before the disk is touched, and the picture is fully encoded before the file is
 * opened, so an encoding failure leaves an existing file as it was.
 */
#include "engine/render/detail/Screenshot.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <stb_image_write.h>

namespace engine {

Result<void> WritePng(const std::filesystem::path& path, glm::ivec2 size, const std::vector<std::uint8_t>& rgba) {
  auto fail = [](std::string why) { return Result<void>(Error{std::move(why)}); };
  // The encoder trusts the size it is given, so the buffer must match exactly: 2 by 3 pixels need
  // 24 bytes.
  if (size.x <= 0 || size.y <= 0 ||
      rgba.size() != static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4) {
    return fail("no pixels to write");
  }
  if (path.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return fail("cannot create folder " + path.parent_path().string() + ": " + ec.message());
  }
  std::vector<std::uint8_t> opaque = rgba;
  for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  // Encoded in memory and written here: stb's own file writing ignores failed writes and a failed
  // close, so a full disk would pass for a written picture.
  std::string png;
  // Appends, so the result is whole however many pieces the encoder delivers.
  const auto append = [](void* context, void* data, int bytes) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(bytes));
  };
  // The last argument is the length of a row in bytes, with no padding between rows.
  if (stbi_write_png_to_func(append, &png, size.x, size.y, 4, opaque.data(), size.x * 4) == 0) {
    return fail("cannot encode " + path.string());
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot write " + path.string() + ": " + std::strerror(errno));
  std::size_t done = 0;
  while (done < png.size()) {
    // A write may take fewer bytes than asked, so the next one resumes at `done`; one interrupted
    // by a signal is simply repeated.
    const ssize_t written = ::write(fd, png.data() + done, png.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      // Saved first, because `close` can overwrite errno.
      const int failure = errno;
      ::close(fd);
      return fail("cannot write " + path.string() + ": " + std::strerror(failure));
    }
    done += static_cast<std::size_t>(written);
  }
  // Some file systems report a failed write only at close.
  if (::close(fd) != 0) return fail("cannot write " + path.string() + ": " + std::strerror(errno));
  return {};
}

}  // namespace engine
