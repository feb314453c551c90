/*
 * Takes a file lock without waiting for it and records the outcome, so a second game learns at
 * once that the folder is in use.
 */
#include "app/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace app {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
  std::error_code created;
  // The result goes unchecked because opening a file in a missing folder fails below.
  std::filesystem::create_directories(folder, created);
  const std::filesystem::path file = folder / kFileName;
  _fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (_fd < 0) {
    _error = file.string() + ": " + std::strerror(errno);
    return;
  }
  int locked = 0;
  do {
    locked = ::flock(_fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked == 0) {
    _state = State::Held;
    return;
  }
  _state = errno == EWOULDBLOCK ? State::Taken : State::Unusable;
  // Read errno before close, which may overwrite it.
  _error = file.string() + ": " + std::strerror(errno);
  ::close(_fd);
  _fd = -1;
}

DataFolderLock::~DataFolderLock() {
  if (_fd >= 0) ::close(_fd);
}

}  // namespace app
