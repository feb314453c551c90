#pragma once

#include <filesystem>
#include <string>

namespace app {

/// One running game per data folder: two games saving into one folder would each overwrite the
/// other's progress. The lock is an advisory flock on kFileName in the folder, held by an open
/// descriptor for as long as this object lives (the kernel drops it when the process ends, however
/// it ends). The descriptor is closed on exec, so nothing the game starts inherits the lock.
class DataFolderLock {
 public:
  static constexpr const char* kFileName = "tumble.lock";

  enum class State {
    Held,     ///< this process has the folder
    Taken,    ///< another process holds it
    Unusable  ///< no lock file could be made (the folder cannot be written); see error()
  };

  /// Takes the lock on `folder`, creating the folder when it is missing.
  explicit DataFolderLock(const std::filesystem::path& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  State state() const { return _state; }
  const std::string& error() const { return _error; }

 private:
  int _fd = -1;
  State _state = State::Unusable;
  std::string _error;
};

}  // namespace app
