#pragma once

#include <functional>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "app/CommandLine.h"
#include "engine/core/Result.h"

namespace engine {
class Engine;
}

namespace engine {
class Window;
}  // namespace engine

namespace app {

/// What the program loop needs from the engine layers once they are set up.
struct LayerServices {
  std::function<glm::vec2()> windowSize;
  /// Writes a PNG of the next drawn frame.
  std::function<void(const std::string& file)> requestScreenshot;
  /// How many screenshots could not be written so far (each was logged).
  std::function<int()> screenshotFailures;
  /// The player closed the window.
  std::function<bool()> quitRequested;
  /// A screen point of an interface element by object path (the script's `press`).
  std::function<std::optional<glm::vec2>(const std::string& path, glm::vec2 within)> findElement;
  /// The window (an offscreen one when headless).
  engine::Window* window = nullptr;
};

/// Registers every component type of the engine layers and the game, and adds the subsystems in
/// the order the frame runs them. Fails (for instance without a display for a window) with a
/// reason for the log.
engine::Result<LayerServices> SetUpLayers(engine::Engine& engine, const Options& options);

}  // namespace app
