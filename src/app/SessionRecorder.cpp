/*
 * Collects a running session in memory and turns it into script text at the end. Frame and Command
 * append to one shared list of stamped lines, while frame lengths go to a list of their own. Write
 * puts the setup and the frame lengths first, then the stamped lines in the order they were added,
 * without sorting, so calls must follow the session's own time.
 */
#include "app/SessionRecorder.h"

#include <cstdio>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/FileIo.h"

namespace app {

namespace {

// Enough digits that each number reads back as the very same double or float.
std::string Exact(double value) {
  // 17 significant digits identify a double: 0.1 is written as 0.10000000000000001. The longest
  // results, such as -1.7976931348623157e+308, have 24 characters and fit the buffer.
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}
std::string Exact(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
  return buffer;
}
std::string Point(glm::vec2 p) { return Exact(p.x) + " " + Exact(p.y); }

const char* PhaseName(engine::TouchPhase phase) {
  switch (phase) {
    case engine::TouchPhase::Began:
      return "began";
    case engine::TouchPhase::Moved:
      return "moved";
    case engine::TouchPhase::Ended:
      return "ended";
    default:
      return "canceled";
  }
}

std::string Line(const engine::Input::Event& e) {
  using Kind = engine::Input::EventKind;
  switch (e.kind) {
    case Kind::Move:
      return "move " + Point(e.position);
    case Kind::Button:
      return std::string(e.down ? "down " : "up ") + Point(e.position) + " " + std::to_string(e.code);
    case Kind::Scroll:
      return "scroll " + Exact(e.amount);
    case Kind::Key:
      return std::string(e.down ? "keydown " : "keyup ") +
             std::string(engine::KeyName(static_cast<engine::Key>(e.code)));
    case Kind::Touch:
      return "touch " + std::to_string(e.code) + " " + PhaseName(e.phase) + " " + Point(e.position);
    case Kind::Reset:
      return "reset";
  }
  // Reached for a value outside the cases above; the switch has no default, so a new kind needs
  // its own case to be recorded.
  return "reset";
}

}  // namespace

SessionRecorder::SessionRecorder(std::string path, std::uint64_t seed, glm::ivec2 size, bool mouseInput)
    : _path(std::move(path)), _seed(seed), _size(size), _mouseInput(mouseInput) {}

void SessionRecorder::Frame(double dt, double frameEnd, const std::vector<engine::Input::Event>& events) {
  _frameTimes.push_back(dt);
  for (const auto& event : events) _lines.push_back("at " + Exact(frameEnd) + " " + Line(event));
}

void SessionRecorder::Command(double frameEnd, const std::string& command) {
  _lines.push_back("at " + Exact(frameEnd) + " " + command);
}

bool SessionRecorder::Write(double lastFrameEnd) const {
  std::ostringstream out;
  out << "# A recorded session: tumble --headless --script THIS-FILE plays it again exactly.\n";
  out << "at 0 seed " << _seed << "\n";
  out << "at 0 size " << _size.x << "x" << _size.y << "\n";
  out << "at 0 input " << (_mouseInput ? "mouse" : "touch") << "\n";
  // Long sessions are split over several lines: 70 frames give lines of 32, 32 and 6 lengths, in
  // frame order.
  constexpr std::size_t kPerLine = 32;
  for (std::size_t i = 0; i < _frameTimes.size(); i += kPerLine) {
    out << "at 0 frames";
    for (std::size_t j = i; j < std::min(i + kPerLine, _frameTimes.size()); ++j) out << " " << Exact(_frameTimes[j]);
    out << "\n";
  }
  for (const std::string& line : _lines) out << line << "\n";
  out << "at " << Exact(lastFrameEnd) << " quit\n";
  const auto written = engine::FileIo::WriteAtomic(_path, out.str());
  if (!written.ok()) {
    engine::Log::Error("The recorded session cannot be written to " + _path + ": " + written.error());
    return false;
  }
  engine::Log::Info("Recorded session written to " + _path);
  return true;
}

}  // namespace app
