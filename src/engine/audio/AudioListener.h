#pragma once

namespace engine {

/// The ear of the game, as far as a non-positional mix needs one: the global pause. While it is on,
/// every sound holds where it is and sounds started meanwhile wait; switching it off resumes them
/// all on the same sample. Advertisements switch it on and off (the last call wins; calls are not
/// counted). Reads false, and setting it does nothing, while no AudioSystem runs.
class AudioListener {
 public:
  static bool pause();
  static void SetPause(bool paused);
};

}  // namespace engine
