#include "game/gameplay/GameplaySetup.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/gameplay/BallLogic.h"
#include "game/gameplay/BodyHitSystem.h"
#include "game/gameplay/BodyPartsLogic.h"
#include "game/gameplay/FollowerCamera.h"
#include "game/gameplay/LevelBuilder.h"
#include "game/gameplay/PlayerLogic.h"
#include "game/gameplay/PlayerSpawnManager.h"
#include "game/gameplay/ShootLogic.h"
#include "game/gameplay/SlowTimeLogic.h"
#include "game/gameplay/SoundBall.h"
#include "game/gameplay/Trampoline.h"

namespace game {

void RegisterGameplayComponents(engine::ComponentRegistry& registry) {
  registry.Register<BodyHitSystem>();
  registry.Register<BodyPartsLogic>();
  registry.Register<PlayerLogic>();
  registry.Register<PlayerSpawnManager>();
  registry.Register<BallLogic>();
  registry.Register<SoundBall>();
  registry.Register<ShootLogic>();
  registry.Register<FollowerCamera>();
  registry.Register<LevelBuilder>();
  registry.Register<Trampoline>();
  registry.Register<SlowTimeLogic>();
  // The switch's sounds play through a source next to it on the HUD, so wherever the switch can be
  // named the source can be too (registering a type again changes nothing).
  registry.Register<engine::AudioSource>();
}

void NameGameplayLayers(engine::Engine& engine) {
  engine.layers().SetName(kPlayerLayer, "Player");
  engine.layers().SetName(kBallLayer, "Ball");
}

namespace {

/// The figure in play: the newest one that is not on its way out.
PlayerLogic* CurrentFigure(engine::Engine& engine) {
  PlayerLogic* newest = nullptr;
  for (PlayerLogic* p : engine.scenes().active().FindObjectsOfType<PlayerLogic>()) {
    if (!p->gameObject().destroying()) newest = p;
  }
  return newest;
}

}  // namespace

void AddGameplayStateKeys(engine::Engine& engine) {
  engine.AddStateKey("levelScore", [] {
    const BodyHitSystem* hits = BodyHitSystem::Instance();
    return hits ? nlohmann::json(hits->CurrentScore()) : nlohmann::json();
  });
  engine.AddStateKey("scoreText", [] {
    const BodyHitSystem* hits = BodyHitSystem::Instance();
    return hits && hits->textScore ? nlohmann::json(hits->textScore->text) : nlohmann::json();
  });
  engine.AddStateKey("health", [] {
    const BodyHitSystem* hits = BodyHitSystem::Instance();
    return hits ? nlohmann::json(hits->CurrentHealth()) : nlohmann::json();
  });
  engine.AddStateKey("ballsLeft", [] {
    const ShootLogic* shoot = ShootLogic::Instance();
    return shoot ? nlohmann::json(shoot->CurrentNumberBalls()) : nlohmann::json();
  });
  engine.AddStateKey("figureReleased", [&engine] {
    const PlayerLogic* figure = CurrentFigure(engine);
    return figure ? nlohmann::json(figure->isHit()) : nlohmann::json();
  });
  // Where every part of the figure in play is and how it moves, as the physics layer has it: what a
  // run that paused, replayed or was put away must give back exactly.
  engine.AddStateKey("figureBodies", [&engine] {
    const PlayerLogic* figure = CurrentFigure(engine);
    if (!figure) return nlohmann::json();
    nlohmann::json parts = nlohmann::json::object();
    for (const engine::Rigidbody* body : figure->gameObject().GetComponentsInChildren<engine::Rigidbody>()) {
      const glm::vec3 p = body->position();
      const glm::quat q = body->rotation();
      const glm::vec3 v = body->velocity();
      parts[body->gameObject().name()] = {
          {"position", {p.x, p.y, p.z}}, {"rotation", {q.w, q.x, q.y, q.z}}, {"velocity", {v.x, v.y, v.z}}};
    }
    return parts;
  });
}

}  // namespace game
