#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"

namespace engine {
class Template;
}

namespace game {

/// Remembers the level's spawn point and makes new figures there from the figure template.
class PlayerSpawnManager : public engine::Behaviour {
  TUMBLE_COMPONENT(PlayerSpawnManager)

 public:
  engine::Asset<engine::Template> prefabPlayer;

  static PlayerSpawnManager* Instance();
  void Reflect(engine::Fields& f) override;
  void Awake() override;
  void OnDisable() override;

  glm::vec3 SpawnPoint() const { return _spawnPoint; }
  void SetSpawnPoint(glm::vec3 p) { _spawnPoint = p; }
  /// Optionally loses a heart, refills the balls, and makes a new figure at the spawn point.
  void SpawnPlayer(bool killed);

 private:
  glm::vec3 _spawnPoint{0.0f};
};

}  // namespace game
