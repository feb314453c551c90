/*
 * Replaces files atomically, cleans up the temporary files that interrupted writes leave behind,
 * and moves files aside under names not yet taken. WriteAtomic and RemoveLeftoverTemporaries both
 * get their names from TemporaryPrefix, so the clean-up finds what the writer creates. KeepAside
 * adds a suffix and time stamp to the path and leaves the search for a free name to KeepAsideAs.
 * Failures come back as an IoError with the system's reason.
 */
#include "engine/platform/FileIo.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/FileDescriptor.h"

namespace engine {
namespace {

Error IoFailure(std::string_view what, int error) {
  return Error{"IoError: " + std::string(what) + ": " + std::strerror(error)};
}

// write() may take only part of the data or be interrupted by a signal, so it is repeated until
// nothing is left. On false, errno still holds the reason for the caller.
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

// Far more than any folder of kept files will hold; a bound so that a strange file system that
// reports every name as taken cannot keep the game searching.
constexpr int kMaxNameAttempts = 10000;

std::filesystem::path Numbered(const std::filesystem::path& stem, int number) {
  if (number == 1) return stem;
  std::filesystem::path path = stem;
  path += "-" + std::to_string(number);
  return path;
}

// 0 on success, else errno. Fails with EEXIST instead of replacing `to`.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Only these two codes mean that the flag is not supported. Any other, EEXIST included, goes
  // back to the caller, which tries its next name on EEXIST.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: a hard link never replaces either (files only).
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  // With the link made, the file has both names until the old one is removed. If that fails, the
  // new name is taken away again, and errno is saved first because the second unlink may overwrite
  // it.
  if (::unlink(from.c_str()) != 0) {
    const int error = errno;
    ::unlink(to.c_str());
    return error;
  }
  return 0;
}

}  // namespace

std::filesystem::path FileIo::TemporaryPrefix(const std::filesystem::path& path) {
  std::filesystem::path prefix = path;
  prefix += ".tmp-";
  return prefix;
}

int FileIo::RemoveLeftoverTemporaries(const std::filesystem::path& path) {
  const std::string prefix = TemporaryPrefix(path).filename().string();
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  std::error_code error;
  int removed = 0;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code ignored;
    // rfind with position 0 matches only at the start of the name, so it is a prefix test.
    if (name.rfind(prefix, 0) != 0 || !it->is_regular_file(ignored)) continue;
    if (std::filesystem::remove(it->path(), ignored)) ++removed;
  }
  return removed;
}

Result<void> FileIo::WriteAtomic(const std::filesystem::path& path, std::string_view bytes) {
  static std::atomic<unsigned long> count{0};
  std::filesystem::path temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < kMaxNameAttempts; ++attempt) {
    temporary = TemporaryPrefix(path);
    temporary += std::to_string(::getpid()) + "-" + std::to_string(count++);
    // O_EXCL makes the open fail if the name exists, so another writer's file is never opened.
    // EEXIST leads to another attempt with the next count; any other error ends the search.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) return IoFailure("Cannot create the file", errno);
  }
  if (fd < 0) return IoFailure("Cannot create the file", EEXIST);
  {
    FileDescriptor file(fd);
    // The data must be on disk before the rename below, or a power cut could leave the new name on
    // incomplete content. errno is saved at once, since closing the file may change it.
    const bool written = WriteFully(file.get(), bytes) && ::fsync(file.get()) == 0;
    const int error = errno;
    // Closing explicitly lets a late write error be reported while the target is still untouched.
    if (!written || file.Close() != 0) {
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
  FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return {};
}

std::string FileIo::UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

Result<std::filesystem::path> FileIo::KeepAside(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path stem = path;
  // The stamp counts whole seconds, so two calls for one path within a second get the same stem;
  // the numbering in KeepAsideAs then tells them apart.
  stem += std::string(suffix) + "-" + UtcStamp();
  return KeepAsideAs(path, stem);
}

Result<std::filesystem::path> FileIo::KeepAsideAs(const std::filesystem::path& path,
                                                  const std::filesystem::path& stem) {
  for (int number = 1; number <= kMaxNameAttempts; ++number) {
    const std::filesystem::path candidate = Numbered(stem, number);
    // The rename itself tests whether the name is free. A separate check beforehand would leave a
    // gap in which something else could take it.
    const int error = RenameNoReplace(path, candidate);
    if (error == 0) return candidate;
    if (error != EEXIST) return IoFailure("Cannot move the file aside", error);
  }
  return IoFailure("Cannot move the file aside", EEXIST);
}

}  // namespace engine
