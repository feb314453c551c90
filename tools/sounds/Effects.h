#pragma once

#include <functional>
#include <string>
#include <vector>

#include "AudioFiles.h"

namespace sounds {

struct Effect {
  std::string name;  ///< file stem under sounds/
  std::function<Buffer()> make;
};

/// Every sound effect of the game, mono: hits on the figure, ball impacts and bursts, interface
/// hover and click, slow motion on and off, cannon shots and the unlock jingle.
std::vector<Effect> AllEffects();

}  // namespace sounds
