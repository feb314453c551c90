#pragma once

#include <string>

namespace game {

/// Leaves the current scene for `nameScene`: behind the loading screen when the scene transition
/// exists, otherwise directly (LoadSceneDirectly). False when the request was not taken: a switch
/// is already under way.
bool SwitchScene(const std::string& nameScene);
/// Time scale back to 1, the scene loaded at the end of the frame.
void LoadSceneDirectly(const std::string& nameScene);

}  // namespace game
