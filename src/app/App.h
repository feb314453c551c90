#pragma once

#include "app/CommandLine.h"

namespace app {

/// Runs the game as the options say and returns the process exit status: 0 done, 1 the game
/// could not start or a scene could not be built, 2 a bad script.
int RunApp(const Options& options);

}  // namespace app
