#pragma once

namespace engine {
class Window;
}  // namespace engine

namespace app {

/// What a desktop game does with its window beyond drawing into it: it opens where and as large as
/// it was left (size, position, full screen, kept in the preference store), and it pauses, time and
/// sound, while it is minimised or has lost the focus, as a mobile game pauses in the background.
class WindowLife {
 public:
  /// Puts a window back as it was left; `keepSize` when the command line chose the size.
  static void Restore(engine::Window& window, bool keepSize);
  /// Keeps the window's size, position and full-screen state for the next start.
  static void Remember(const engine::Window& window);

  /// Looks at the window once a frame and goes to the background or back when it changed. Focus
  /// counts only once the window had it, so a window under a display without a window manager (which
  /// never gives focus) still plays.
  /// Returns whether the game went to the background or came back.
  bool Watch(const engine::Window& window);
  /// The same switch for a script (`window background`) and for headless runs; returns whether it
  /// changed anything.
  bool SetBackground(bool background);
  bool background() const { return _background; }

 private:
  bool _background = false;
  bool _hadFocus = false;
};

}  // namespace app
