// Writes JSON files in the game's one layout (see JsonFormat.h), or with --check only says which
// are not in it. Usage: json_format [--check] PATH…, where a folder stands for every .json under it.
// Exit status: 0 when every file is (now) in the layout, 1 when one is not or could not be
// formatted, 2 for a wrong command line.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "JsonFormat.h"

namespace {

// Sorted, so a run lists its findings in the same order on every machine.
std::vector<std::filesystem::path> JsonFilesUnder(const std::filesystem::path& folder, std::error_code& error) {
  std::vector<std::filesystem::path> files;
  for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  std::vector<std::filesystem::path> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--check") {
      check = true;
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "json_format: unknown option %s\nusage: json_format [--check] PATH...\n", arg.c_str());
      return 2;
    } else {
      paths.emplace_back(arg);
    }
  }
  if (paths.empty()) {
    std::fprintf(stderr, "usage: json_format [--check] PATH...\n");
    return 2;
  }
  int status = 0;
  for (const std::filesystem::path& path : paths) {
    std::error_code error;
    std::vector<std::filesystem::path> files{path};
    if (std::filesystem::is_directory(path, error)) files = JsonFilesUnder(path, error);
    if (error) {
      std::fprintf(stderr, "json_format: %s: %s\n", path.c_str(), error.message().c_str());
      status = 1;
      continue;
    }
    for (const std::filesystem::path& file : files) {
      const auto formatted = tools::FormatJsonFile(file, !check);
      if (!formatted) {
        std::fprintf(stderr, "json_format: %s\n", formatted.error().c_str());
        status = 1;
      } else if (!formatted.value()) {
        if (check) {
          std::fprintf(stderr, "json_format: %s is not in the house layout (scripts/format-json rewrites it)\n",
                       file.c_str());
          status = 1;
        } else {
          std::printf("formatted %s\n", file.c_str());
        }
      }
    }
  }
  return status;
}
