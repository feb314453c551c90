#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// What `tumble` was asked to do. See Usage() for every option.
struct Options {
  bool headless = false;
  std::optional<long> frames;
  std::optional<double> seconds;
  double frameTime = 1.0 / 60.0;
  std::string script;
  std::string scene;
  std::string screenshot;
  std::string state;
  std::string log;
  std::string recordAudio;
  std::string exportReplay;  ///< at the end of a headless run, write its replay as a video (H.264 in MP4)
  std::string recordScript;  ///< write the session down as a script that plays it again exactly
  std::string dataDir;
  std::string configDir;
  std::optional<std::uint64_t> seed;
  std::string systemLanguage;
  bool mouseInput = false;  // --input mouse; touch is the default
  bool inputGiven = false;
  bool adsFail = false;  // --ads-fail: every advertisement load fails
  int width = 1280;
  int height = 720;
  bool sizeGiven = false;  ///< --size was given: it wins over the window's remembered size
  bool help = false;
};

struct ParseResult {
  Options options;
  std::string error;  // empty: parsed
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
const char* Usage();

}  // namespace app
