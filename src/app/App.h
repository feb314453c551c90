#pragma once

#include "app/CommandLine.h"

namespace app {

/// Runs the game as the options say and returns the process exit status: 0 done, 1 the game
/// could not start (its first scene could not be built), 2 a bad script. A later scene that fails
/// to load is logged and the game goes on in the scene it had.
int RunApp(const Options& options);

}  // namespace app
