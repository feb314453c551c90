#include "engine/platform/FileIo.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

Error IoFailure(std::string_view what, int error) {
  return Error{"IoError: " + std::string(what) + ": " + std::strerror(error)};
}

// Closes the descriptor on every exit path.
class Descriptor {
 public:
  explicit Descriptor(int fd) : _fd(fd) {}
  ~Descriptor() {
    if (_fd >= 0) ::close(_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return _fd; }
  // Closing can report a write error that a network or full file system deferred.
  int Close() {
    const int result = ::close(_fd);
    _fd = -1;
    return result;
  }

 private:
  int _fd;
};

bool WriteFully(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

std::filesystem::path FileIo::TemporaryFor(const std::filesystem::path& path) {
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  return temporary;
}

Result<std::string> FileIo::ReadAll(const std::filesystem::path& path) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return IoFailure("Cannot open the file", errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return IoFailure("Cannot inspect the file", errno);
  if (S_ISDIR(info.st_mode)) return IoFailure("Cannot read the file", EISDIR);
  std::string content;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return IoFailure("Cannot read the file", errno);
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return content;
}

Result<void> FileIo::WriteAtomic(const std::filesystem::path& path, std::string_view bytes) {
  const std::filesystem::path temporary = TemporaryFor(path);
  {
    Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) return IoFailure("Cannot create the file", errno);
    const bool written = WriteFully(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    const int error = errno;
    if (!written || fd.Close() != 0) {
      const Error failure = IoFailure("Cannot write the file", written ? errno : error);
      ::unlink(temporary.c_str());
      return failure;
    }
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const Error failure = IoFailure("Cannot replace the file", errno);
    ::unlink(temporary.c_str());
    return failure;
  }
  // Without this the rename may be lost on a power cut even though the data reached the disk; the
  // new content is in place either way, so a failure here is not reported.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return {};
}

}  // namespace engine
