#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/Input.h"

namespace app {

/// Writes down a session as an input script that plays it again exactly (`--record-script`): the
/// seed, the window size, every frame's length, and every raw event the window or a script queued,
/// stamped with the end time of the frame that took it. Played headless, the script gives the same
/// frames with the same input, so the same state and the same sound.
class SessionRecorder {
 public:
  SessionRecorder(std::string path, std::uint64_t seed, glm::ivec2 size, bool mouseInput);

  /// After each frame: its length, the time it reached, and the events it took.
  void Frame(double dt, double frameEnd, const std::vector<engine::Input::Event>& events);
  /// A command that is not input ("ads fail", "window background"), taken at the start of the frame
  /// that ends at `frameEnd`.
  void Command(double frameEnd, const std::string& command);
  /// Writes the script, ending with a quit in the last frame. False (with one error line) when the
  /// file cannot be written.
  bool Write(double lastFrameEnd) const;

 private:
  std::string _path;
  std::uint64_t _seed;
  glm::ivec2 _size;
  bool _mouseInput;
  std::vector<double> _frameTimes;
  std::vector<std::string> _lines;
};

}  // namespace app
