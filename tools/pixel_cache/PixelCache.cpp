// Writes the decoded copy of every PNG under the folders it is given (Texture::WriteDecodedCopy),
// so the game reads pixels instead of decoding pictures at start-up. A copy that already matches
// its picture is left alone. Exit status 1 when a picture could not be decoded or written.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/render/Texture.h"

int main(int argc, char** argv) {
  int failures = 0;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(argv[i], error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (!it->is_regular_file() || it->path().extension() != ".png") continue;
      if (auto written = engine::Texture::WriteDecodedCopy(it->path()); !written) {
        std::fprintf(stderr, "pixel_cache: %s\n", written.error().c_str());
        ++failures;
      }
    }
    if (error) {
      std::fprintf(stderr, "pixel_cache: cannot list %s: %s\n", argv[i], error.message().c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
