/*
 * Loads whole files into strings within a byte limit, and can judge a file without loading it.
 * Both entry points put the metadata through one refusal test, so they accept the same kinds and
 * sizes. All tests the descriptor it has already opened, so the file it judged is the one it
 * reads.
 */
#include "engine/core/FileRead.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/FileDescriptor.h"

namespace engine {
namespace {

// The error number comes in as an argument, so it is taken from errno before the string building
// here can change it.
Error IoFailure(std::string_view what, int error) {
  return Error{"IoError: " + std::string(what) + ": " + std::strerror(error)};
}

Error TooLarge(std::size_t maxBytes) {
  return Error{"IoError: The file is larger than " + std::to_string(maxBytes) + " bytes"};
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

// Why a file of this kind and size is not read, or nothing.
std::optional<Error> Refusal(const struct stat& info, std::size_t maxBytes) {
  if (!S_ISREG(info.st_mode)) {
    return Error{std::string("IoError: Not a regular file (") + KindOf(info.st_mode) + ")"};
  }
  // The limit is inclusive: with maxBytes 100, a file of 100 bytes passes and one of 101 is
  // refused.
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return TooLarge(maxBytes);
  return std::nullopt;
}

}  // namespace

Result<std::string> FileRead::All(const std::filesystem::path& path, std::size_t maxBytes) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return IoFailure("Cannot open the file", errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return IoFailure("Cannot inspect the file", errno);
  if (auto refused = Refusal(info, maxBytes)) return *refused;
  std::string content;
  // Refusal has already bounded st_size, so this reserves at most maxBytes. The size is only a
  // hint, since the loop reads until end of file.
  content.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      // A signal interrupted the read before any byte arrived, so it is tried again.
      if (errno == EINTR) continue;
      return IoFailure("Cannot read the file", errno);
    }
    if (got == 0) break;
    // A file that grows while it is read is held to the same bound.
    if (content.size() + static_cast<std::size_t>(got) > maxBytes) return TooLarge(maxBytes);
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return content;
}

Result<void> FileRead::Check(const std::filesystem::path& path, std::size_t maxBytes) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return IoFailure("Cannot inspect the file", errno);
  if (auto refused = Refusal(info, maxBytes)) return *refused;
  return {};
}

}  // namespace engine
