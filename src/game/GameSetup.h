#pragma once

namespace engine {
class Engine;
}

namespace game {

/// Everything the game's data needs before the first template loads: the component types and
/// asset loaders of every engine layer and of the game, the game's object layers and its
/// state-file keys. The program calls it once at start; tests that load the shipped assets call it
/// on their own engine. It adds no subsystem.
void RegisterGame(engine::Engine& engine);

}  // namespace game
