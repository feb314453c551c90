#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Result.h"
#include "engine/input/Input.h"

namespace app {

/// A position in a script line: pixels from the top-left corner, or a share of the window.
struct ScriptPosition {
  float x = 0, y = 0;
  bool xPercent = false, yPercent = false;
  glm::vec2 Resolve(glm::vec2 windowSize) const;
};

struct ScriptCommand {
  enum class Kind {
    Tap,
    Down,
    Move,
    Up,
    Press,
    Key,
    KeyDown,
    KeyUp,
    Touch,
    Reset,
    Scroll,
    Ads,
    Window,
    Screenshot,
    State,
    Quit
  };
  double at = 0;
  Kind kind = Kind::Quit;
  ScriptPosition position;
  int button = 0;
  std::string text;  // PATH, key name, FILE, or "fail"/"ok" for ads
  /// For press: where on the element, as shares of its width from the left and its height from
  /// the top (the centre unless the line names a point).
  glm::vec2 within{0.5f, 0.5f};
  engine::Key key = engine::Key::Unknown;
  float amount = 0;
  int finger = 0;
  engine::TouchPhase phase = engine::TouchPhase::Began;
  int line = 0;
};

/// Timed input for headless runs: one command a line, "at SECONDS COMMAND ARGS…", '#' comments,
/// blank lines skipped, lines in time order. A malformed line is an error naming the file, the line
/// and the fault, found before the run starts; so is a file that is not a regular file of at most
/// kMaxBytes.
class InputScript {
 public:
  /// A script is typed by hand or written by a tool: a few thousand lines at most.
  static constexpr std::size_t kMaxBytes = std::size_t{4} << 20;

  static engine::Result<InputScript> Parse(const std::string& text, const std::string& fileName);
  static engine::Result<InputScript> Load(const std::string& path);

  const std::vector<ScriptCommand>& commands() const { return _commands; }
  double lastTime() const { return _commands.empty() ? 0.0 : _commands.back().at; }
  bool hasQuit() const;

  // What a recorded session brings besides its input ("seed N", "size WxH", "frames DT…" lines):
  // the run then repeats it exactly, frame by frame.
  const std::optional<std::uint64_t>& seed() const { return _seed; }
  const std::optional<glm::ivec2>& size() const { return _size; }
  /// "input mouse" or "input touch": the controls the session was played with.
  const std::optional<bool>& mouseInput() const { return _mouseInput; }
  /// The length of each frame in order; frames beyond the list take the run's frame time.
  const std::vector<double>& frameTimes() const { return _frameTimes; }

 private:
  std::vector<ScriptCommand> _commands;
  std::optional<std::uint64_t> _seed;
  std::optional<glm::ivec2> _size;
  std::optional<bool> _mouseInput;
  std::vector<double> _frameTimes;
};

/// What the runner needs from the program for commands that are not plain input.
struct ScriptHooks {
  /// The screen point at `within` (shares of the width from the left and of the height from the
  /// top) of the interface element at an object path, if it is there and active.
  std::function<std::optional<glm::vec2>(const std::string& path, glm::vec2 within)> findElement;
  std::function<void(const std::string& file)> screenshot;  ///< written after this frame is drawn
  std::function<void(const std::string& file)> state;       ///< written after this frame
  std::function<void()> quit;                               ///< this frame is the last
  std::function<void(bool fail)> ads;                       ///< advertisement loads fail or succeed
  std::function<void(bool background)> window;              ///< the window goes to the background or back
  std::function<void(bool on)> fullscreen;                  ///< full screen on or off, as F11 does
};

/// Feeds a script into the input state, frame by frame. Call Apply before each frame with the
/// unscaled time that frame will reach; commands due by then are queued for it. Taps and keys
/// release one frame later.
class InputScriptRunner {
 public:
  InputScriptRunner(InputScript script, ScriptHooks hooks) : _script(std::move(script)), _hooks(std::move(hooks)) {}
  void Apply(double frameEndTime, engine::Input& input, glm::vec2 windowSize);
  bool finished() const { return _next >= _script.commands().size() && _releases.empty(); }
  const InputScript& script() const { return _script; }

 private:
  struct Release {
    bool isKey;
    int button;
    engine::Key key;
    glm::vec2 position;
  };
  void Tap(engine::Input& input, glm::vec2 p);
  InputScript _script;
  ScriptHooks _hooks;
  std::size_t _next = 0;
  std::vector<Release> _releases;  // due in the next frame
};

}  // namespace app
