/*
 * Sends each log line to standard error, an optional file and the registered captures, all under
 * one mutex, so lines from different threads don't interleave. Captures register themselves on
 * construction and unregister on destruction. Their readers copy the lines under that same mutex
 * and search the copy unlocked.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::ofstream file;
  bool echo = true;
  std::vector<LogCapture*> captures;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.echo) {
    // The precision argument is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
  }
  if (s.file.is_open()) {
    s.file << '[' << LevelName(level) << "] " << message << '\n';
    // Flushed per line, so lines already written aren't left in the stream's buffer if the process
    // dies.
    s.file.flush();
  }
  for (LogCapture* capture : s.captures) capture->Add(level, message);
}

bool Log::SetFile(const std::filesystem::path& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Opening a stream that is already open fails, so the old file goes first; it stays closed even
  // when the new one can't be opened.
  s.file.close();
  s.file.open(path, std::ios::out | std::ios::trunc);
  if (!s.file.is_open()) {
    // Printed directly, as Write would lock the mutex already held here. This warning therefore
    // ignores the echo setting and reaches no capture.
    std::fprintf(stderr, "[warning] Cannot open log file: %s\n", path.string().c_str());
    return false;
  }
  return true;
}

void Log::CloseFile() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.file.close();
}

void Log::SetEchoToStderr(bool echo) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.echo = echo;
}

LogCapture::LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.captures.push_back(this);
}

LogCapture::~LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase(s.captures, this);
}

// Takes no lock: Write calls it with the mutex held, and that mutex is not recursive.
void LogCapture::Add(LogLevel level, std::string_view text) { _lines.push_back({level, std::string(text)}); }

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(State().mutex);
  return _lines;
}

std::vector<std::string> LogCapture::Texts() const {
  std::vector<std::string> out;
  for (const LogLine& line : Lines()) out.push_back(line.text);
  return out;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
  std::vector<std::string> out;
  for (const LogLine& line : Lines()) {
    if (line.level == level) out.push_back(line.text);
  }
  return out;
}

bool LogCapture::Contains(std::string_view fragment) const {
  for (const LogLine& line : Lines()) {
    if (line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

void LogCapture::Clear() {
  std::lock_guard lock(State().mutex);
  _lines.clear();
}

}  // namespace engine
