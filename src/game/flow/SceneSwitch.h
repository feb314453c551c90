#pragma once

#include <string>

namespace game {

/// Leaves the current scene for `nameScene`: time scale back to 1, the scene loaded at the end of
/// the frame. The loading screen's transition takes this over once it exists.
void SwitchScene(const std::string& nameScene);

}  // namespace game
