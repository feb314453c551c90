/*
 * Reads a timed script into a list of commands and plays that list into the input state. Parse
 * checks every line before anything runs, and keeps the lines that describe a session (its seed,
 * size, controls and frame lengths) beside the list instead of in it. InputScriptRunner::Apply
 * then moves a cursor through the list, each call queuing what falls due by the end of the coming
 * frame. Positions stay as written until that moment, since percentages depend on the window size
 * of that frame.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"

namespace app {
namespace {

// Splits on any whitespace, so a carriage return at the end of a line disappears. There is no
// quoting: a file name or object path containing a blank becomes several words.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// Succeeds only if the whole word is a finite number. NaN has to be stopped here because it
// compares false with everything and would pass the range checks of the callers.
bool Number(const std::string& s, double& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

// Takes its text by value because it strips the percent sign before reading the number. "50%"
// gives 50 with percent set, "-20" is a valid pixel, and "120%" or a lone "%" fails.
bool Coordinate(std::string s, float& value, bool& percent) {
  percent = !s.empty() && s.back() == '%';
  if (percent) s.pop_back();
  double d = 0;
  // Pixels may lie outside the window (a drag past its edge, as a recorded session has it).
  if (!Number(s, d) || (percent && (d < 0 || d > 100))) return false;
  value = static_cast<float>(d);
  return true;
}

}  // namespace

// Each axis is resolved on its own, so "50% 10" in a 1280 by 720 window is the pixel (640, 10).
glm::vec2 ScriptPosition::Resolve(glm::vec2 windowSize) const {
  return {xPercent ? windowSize.x * x / 100.0f : x, yPercent ? windowSize.y * y / 100.0f : y};
}

bool InputScript::hasQuit() const {
  for (const auto& c : _commands) {
    if (c.kind == ScriptCommand::Kind::Quit) return true;
  }
  return false;
}

engine::Result<InputScript> InputScript::Load(const std::string& path) {
  auto text = engine::FileRead::All(path, kMaxBytes);
  if (!text) return engine::Error{path + ": cannot be read (" + text.error() + ")"};
  return Parse(text.value(), path);
}

engine::Result<InputScript> InputScript::Parse(const std::string& text, const std::string& fileName) {
  InputScript script;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  double previous = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // The comment is cut before the words are split, so a '#' ends the line even inside a file
    // name.
    if (const auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    const std::vector<std::string> w = Words(raw);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) {
      return engine::Error{fileName + ":" + std::to_string(lineNo) + ": " + why};
    };
    if (w[0] != "at") return fail("a line starts with \"at SECONDS\"");
    if (w.size() < 3) return fail("expected \"at SECONDS COMMAND ...\"");
    ScriptCommand c;
    c.line = lineNo;
    if (!Number(w[1], c.at) || c.at < 0) return fail("'" + w[1] + "' is not a time in seconds");
    // Apply stops at the first command that is not yet due, so an early command placed after a
    // late one would be held back. Equal times are allowed and run in file order. Lines that add
    // no command, such as "seed", must keep the order too.
    if (c.at < previous) return fail("lines must be in time order");
    previous = c.at;
    const std::string& cmd = w[2];
    // The arguments start at w[3], after "at", the time and the command.
    const std::size_t argc = w.size() - 3;
    auto needArgs = [&](std::size_t min, std::size_t max) { return argc >= min && argc <= max; };
    // Reads two words without checking that they exist, so the argument count must be checked
    // first.
    auto position = [&](std::size_t at) -> bool {
      return Coordinate(w[at], c.position.x, c.position.xPercent) &&
             Coordinate(w[at + 1], c.position.y, c.position.yPercent);
    };
    // A missing button is fine and leaves the default, 0.
    auto button = [&](std::size_t at) -> bool {
      if (w.size() <= at) return true;
      if (w[at] != "0" && w[at] != "1" && w[at] != "2") return false;
      c.button = w[at][0] - '0';
      return true;
    };
    if (cmd == "tap" || cmd == "move") {
      if (!needArgs(2, 2)) return fail(cmd + " takes X Y");
      if (!position(3)) return fail("bad position '" + w[3] + " " + w[4] + "'");
      c.kind = cmd == "tap" ? ScriptCommand::Kind::Tap : ScriptCommand::Kind::Move;
    } else if (cmd == "down" || cmd == "up") {
      if (!needArgs(2, 3)) return fail(cmd + " takes X Y [BUTTON]");
      if (!position(3)) return fail("bad position '" + w[3] + " " + w[4] + "'");
      if (!button(5)) return fail("BUTTON is 0 (primary), 1 (secondary) or 2 (middle)");
      c.kind = cmd == "down" ? ScriptCommand::Kind::Down : ScriptCommand::Kind::Up;
    } else if (cmd == "press") {
      if (!needArgs(1, 1) && !needArgs(3, 3)) return fail("press takes an object PATH and, optionally, X% Y% on it");
      c.kind = ScriptCommand::Kind::Press;
      c.text = w[3];
      if (argc == 3) {
        // A point on the element, in shares of its size: the one way to reach a slider's end.
        ScriptPosition on;
        if (!Coordinate(w[4], on.x, on.xPercent) || !Coordinate(w[5], on.y, on.yPercent) || !on.xPercent ||
            !on.yPercent) {
          return fail("bad point on the element '" + w[4] + " " + w[5] + "' (percentages of its size)");
        }
        // Resolving against a size of 1 by 1 turns percentages into shares: "100% 50%" becomes (1,
        // 0.5), the middle of the right edge. Without a point, `within` keeps the centre.
        c.within = on.Resolve({1.0f, 1.0f});
      }
    } else if (cmd == "key") {
      if (!needArgs(1, 1)) return fail("key takes a key NAME");
      c.key = engine::KeyFromName(w[3]);
      if (c.key == engine::Key::Unknown) return fail("unknown key '" + w[3] + "'");
      c.kind = ScriptCommand::Kind::Key;
    } else if (cmd == "keydown" || cmd == "keyup") {
      if (!needArgs(1, 1)) return fail(cmd + " takes a key NAME");
      c.key = engine::KeyFromName(w[3]);
      if (c.key == engine::Key::Unknown) return fail("unknown key '" + w[3] + "'");
      c.kind = cmd == "keydown" ? ScriptCommand::Kind::KeyDown : ScriptCommand::Kind::KeyUp;
    } else if (cmd == "touch") {
      static const std::pair<const char*, engine::TouchPhase> kPhases[] = {{"began", engine::TouchPhase::Began},
                                                                           {"moved", engine::TouchPhase::Moved},
                                                                           {"ended", engine::TouchPhase::Ended},
                                                                           {"canceled", engine::TouchPhase::Canceled}};
      double finger = 0;
      // The count is checked first so that w[3] exists. The finger is read as a double, hence the
      // floor test against fractions such as 1.5, and the upper limit keeps the later cast to int
      // in range.
      if (!needArgs(4, 4) || !Number(w[3], finger) || finger < 0 || finger > 1e6 || finger != std::floor(finger)) {
        return fail("touch takes a FINGER number, a phase (began, moved, ended, canceled) and X Y");
      }
      const auto phase =
          std::find_if(std::begin(kPhases), std::end(kPhases), [&](const auto& p) { return w[4] == p.first; });
      if (phase == std::end(kPhases)) return fail("touch phases are began, moved, ended and canceled");
      if (!position(5)) return fail("bad position '" + w[5] + " " + w[6] + "'");
      c.kind = ScriptCommand::Kind::Touch;
      c.finger = static_cast<int>(finger);
      c.phase = phase->second;
    } else if (cmd == "reset") {
      if (!needArgs(0, 0)) return fail("reset takes nothing");
      c.kind = ScriptCommand::Kind::Reset;
    } else if (cmd == "seed") {
      std::uint64_t seed = 0;
      // With a wrong number of arguments v is empty and w[3] is not touched; the reference keeps
      // the temporary alive.
      const std::string& v = argc == 1 ? w[3] : std::string();
      // Parsed directly as a 64-bit integer, because a double could not hold every large seed
      // exactly.
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
      if (argc != 1 || ec != std::errc() || end != v.data() + v.size()) return fail("seed takes a whole number");
      script._seed = seed;
      // Skips the push_back at the end of the loop, so this line is no command and does not count
      // towards lastTime(). A later "seed" line replaces the value.
      continue;
    } else if (cmd == "size") {
      const std::string& v = argc == 1 ? w[3] : std::string();
      const auto x = v.find('x');
      double width = 0, height = 0;
      if (argc != 1 || x == std::string::npos || !Number(v.substr(0, x), width) || !Number(v.substr(x + 1), height) ||
          width < 64 || height < 64 || width > 8192 || height > 8192 || width != std::floor(width) ||
          height != std::floor(height)) {
        return fail("size takes WIDTHxHEIGHT, each 64 to 8192");
      }
      script._size = glm::ivec2(static_cast<int>(width), static_cast<int>(height));
      continue;
    } else if (cmd == "input") {
      if (!needArgs(1, 1) || (w[3] != "mouse" && w[3] != "touch")) return fail("input takes mouse or touch");
      script._mouseInput = w[3] == "mouse";
      continue;
    } else if (cmd == "frames") {
      if (argc == 0) return fail("frames takes the length of each frame in seconds");
      // Lengths are appended, so a long session can spread its frames over many lines and their
      // order in the file is the order of the frames.
      for (std::size_t i = 3; i < w.size(); ++i) {
        double dt = 0;
        if (!Number(w[i], dt) || dt <= 0 || dt > 10) return fail("'" + w[i] + "' is not a frame length in seconds");
        script._frameTimes.push_back(dt);
      }
      continue;
    } else if (cmd == "scroll") {
      double dy = 0;
      if (!needArgs(1, 1) || !Number(w[3], dy)) return fail("scroll takes a number DY");
      c.kind = ScriptCommand::Kind::Scroll;
      c.amount = static_cast<float>(dy);
    } else if (cmd == "screenshot" || cmd == "state") {
      if (!needArgs(1, 1)) return fail(cmd + " takes a FILE");
      c.kind = cmd == "screenshot" ? ScriptCommand::Kind::Screenshot : ScriptCommand::Kind::State;
      c.text = w[3];
    } else if (cmd == "ads") {
      if (!needArgs(1, 1) || (w[3] != "fail" && w[3] != "ok")) return fail("ads takes fail or ok");
      c.kind = ScriptCommand::Kind::Ads;
      c.text = w[3];
    } else if (cmd == "window") {
      if (!needArgs(1, 1) ||
          (w[3] != "background" && w[3] != "foreground" && w[3] != "fullscreen" && w[3] != "windowed")) {
        return fail("window takes background, foreground, fullscreen or windowed");
      }
      c.kind = ScriptCommand::Kind::Window;
      c.text = w[3];
    } else if (cmd == "quit") {
      if (!needArgs(0, 0)) return fail("quit takes nothing");
      c.kind = ScriptCommand::Kind::Quit;
    } else {
      return fail("unknown command '" + cmd + "'");
    }
    script._commands.push_back(std::move(c));
  }
  return script;
}

// Queues the press now and leaves the release for the next Apply, so the two fall in different
// frames. The release keeps the resolved point, and so lands on the same pixel even if the window
// size changes in between.
void InputScriptRunner::Tap(engine::Input& input, glm::vec2 p) {
  input.QueueMouseButton(0, true, p);
  _releases.push_back({false, 0, engine::Key::Unknown, p});
}

void InputScriptRunner::Apply(double frameEndTime, engine::Input& input, glm::vec2 windowSize) {
  // Releases from the previous frame go in before any new command, so taps in two successive
  // frames arrive as down, up, down and not as two presses in a row. The list must be emptied
  // before the loop below, which adds the releases for the next frame.
  for (const Release& r : _releases) {
    if (r.isKey) {
      input.QueueKey(r.key, false);
    } else {
      input.QueueMouseButton(r.button, false, r.position);
    }
  }
  _releases.clear();
  const auto& commands = _script.commands();
  // A small tolerance keeps "at 1" in the frame that reaches 1.0 despite rounding of frame sums.
  while (_next < commands.size() && commands[_next].at <= frameEndTime + 1e-9) {
    // The cursor moves on before the command runs, so each command is played once, even a press
    // that finds no element. A long frame may take several commands.
    const ScriptCommand& c = commands[_next++];
    const glm::vec2 p = c.position.Resolve(windowSize);
    switch (c.kind) {
      case ScriptCommand::Kind::Tap:
        Tap(input, p);
        break;
      case ScriptCommand::Kind::Down:
        input.QueueMouseButton(c.button, true, p);
        break;
      case ScriptCommand::Kind::Move:
        input.QueuePointerMove(p);
        break;
      case ScriptCommand::Kind::Up:
        input.QueueMouseButton(c.button, false, p);
        break;
      case ScriptCommand::Kind::Press: {
        // The element is looked up when the command falls due, not at parse time, because it may
        // move or appear during the run. An unset hook counts as no element: the script logs a
        // warning and goes on.
        const auto point = _hooks.findElement ? _hooks.findElement(c.text, c.within) : std::nullopt;
        if (!point) {
          engine::Log::Warning("Script line " + std::to_string(c.line) + ": no active interface element at " + c.text);
          break;
        }
        Tap(input, *point);
        break;
      }
      case ScriptCommand::Kind::Key:
        input.QueueKey(c.key, true);
        _releases.push_back({true, 0, c.key, {}});
        break;
      case ScriptCommand::Kind::KeyDown:
        input.QueueKey(c.key, true);
        break;
      case ScriptCommand::Kind::KeyUp:
        input.QueueKey(c.key, false);
        break;
      case ScriptCommand::Kind::Touch:
        input.QueueTouch(c.finger, c.phase, p);
        break;
      case ScriptCommand::Kind::Reset:
        input.Reset();
        break;
      case ScriptCommand::Kind::Scroll:
        input.QueueScroll(c.amount);
        break;
      case ScriptCommand::Kind::Ads:
        // Parse admits only "fail" and "ok", so anything but "fail" means success here.
        if (_hooks.ads) _hooks.ads(c.text == "fail");
        break;
      case ScriptCommand::Kind::Window:
        // One script command serves two hooks: "fullscreen" and "windowed" go to the first, while
        // "background" and "foreground" go to the other.
        if (c.text == "fullscreen" || c.text == "windowed") {
          if (_hooks.fullscreen) _hooks.fullscreen(c.text == "fullscreen");
        } else if (_hooks.window) {
          _hooks.window(c.text == "background");
        }
        break;
      case ScriptCommand::Kind::Screenshot:
        if (_hooks.screenshot) _hooks.screenshot(c.text);
        break;
      case ScriptCommand::Kind::State:
        if (_hooks.state) _hooks.state(c.text);
        break;
      case ScriptCommand::Kind::Quit:
        // Quitting does not leave the loop, so later commands due in the same frame are still
        // applied.
        if (_hooks.quit) _hooks.quit();
        break;
    }
  }
}

}  // namespace app
