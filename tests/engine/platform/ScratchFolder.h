/*
 * Gives a test a uniquely named folder for its lifetime, with static helpers that write and read
 * whole files as raw bytes.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace engine::testing {

/// A fresh folder under the system's temporary folder, removed with everything in it when the
/// test ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tumble-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer that is still
    // alive when the path is copied from it.
    _path = ::mkdtemp(pattern.data());
  }
  ~ScratchFolder() {
    // The overload with an error code does not throw for file system errors, which would end the
    // program inside a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
  }
  // A copy would remove the folder while the other object still uses it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return _path; }
  std::filesystem::path operator/(const std::filesystem::path& child) const { return _path / child; }

  static void Write(const std::filesystem::path& file, std::string_view bytes) {
    // Missing parents are made first, because opening a stream does not create folders.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path _path;
};

}  // namespace engine::testing
