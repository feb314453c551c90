#pragma once

// Things other than a file of a sane size that can stand where the game expects one of its files:
// each must give one clear error, never a hang (a FIFO) or a read without end (a device).

#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace testing_support {

struct BadFile {
  enum class Kind { Fifo, Device, Folder, Oversize };
  Kind kind;
  const char* name;
  const char* why;  ///< a fragment of the error

  /// Puts the thing at `path` (its folder must exist); an oversize file is one byte above
  /// `maxBytes`, sparse, so it costs no disk.
  void Make(const std::filesystem::path& path, std::size_t maxBytes) const {
    switch (kind) {
      case Kind::Fifo:
        ::mkfifo(path.c_str(), 0644);
        break;
      // A link to the endless device reads like the device itself.
      case Kind::Device:
        std::filesystem::create_symlink("/dev/zero", path);
        break;
      case Kind::Folder:
        std::filesystem::create_directories(path / "inside");
        break;
      case Kind::Oversize:
        std::ofstream(path, std::ios::binary) << "{";
        std::filesystem::resize_file(path, maxBytes + 1);
        break;
    }
  }
  /// True when what Make put at `path` is still there.
  bool StillThere(const std::filesystem::path& path) const {
    std::error_code ignored;
    switch (kind) {
      case Kind::Fifo:
        return std::filesystem::is_fifo(path, ignored);
      case Kind::Device:
        return std::filesystem::is_symlink(path, ignored);
      case Kind::Folder:
        return std::filesystem::is_directory(path / "inside", ignored);
      case Kind::Oversize:
        return std::filesystem::is_regular_file(path, ignored);
    }
    return false;
  }
};

inline const std::vector<BadFile>& BadFiles() {
  static const std::vector<BadFile> cases{
      {BadFile::Kind::Fifo, "Fifo", "a FIFO"},
      {BadFile::Kind::Device, "EndlessDevice", "a character device"},
      {BadFile::Kind::Folder, "Folder", "a folder"},
      {BadFile::Kind::Oversize, "Oversize", "larger than"},
  };
  return cases;
}

inline void PrintTo(const BadFile& file, std::ostream* out) { *out << file.name; }

/// Names parameterised cases after the bad file.
struct BadFileName {
  template <class Info>
  std::string operator()(const Info& info) const {
    return info.param.name;
  }
};

}  // namespace testing_support
