#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// The engine's one log: information, warning and error lines, one line per event. Lines go to
/// standard error (unless turned off), to the file set with SetFile, and to every capture alive.
/// Safe to call from any thread (scene loading logs from its worker).
class Log {
 public:
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }
  static void Write(LogLevel level, std::string_view message);

  /// Also writes every following line to `path` (truncated first). Returns false, with a warning
  /// on standard error, when the file cannot be opened.
  static bool SetFile(const std::filesystem::path& path);
  static void CloseFile();
  static void SetEchoToStderr(bool echo);

  static const char* LevelName(LogLevel level);
};

struct LogLine {
  LogLevel level;
  std::string text;
  bool operator==(const LogLine&) const = default;
};

/// Collects every line logged while it lives, so tests can compare lines exactly. Captures nest;
/// each sees every line.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  std::vector<std::string> Texts() const;
  std::vector<std::string> Texts(LogLevel level) const;
  bool Contains(std::string_view fragment) const;
  void Clear();

 private:
  friend class Log;
  void Add(LogLevel level, std::string_view text);
  mutable std::vector<LogLine> _lines;
};

}  // namespace engine
