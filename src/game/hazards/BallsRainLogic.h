#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
class Random;
class Template;
}  // namespace engine

namespace game {

/// The ball-rain reward of a level: each StartRain() drops a random number of projectiles, one
/// after another, from random points of a sphere above the figure, each aimed at the point the
/// camera follows. The first kBlackHoleCount of a rain are black holes, the rest random balls
/// that launch themselves along their forward axis. A control or script starts one by invoking
/// "StartRain".
///
/// Designer data that cannot make sense is given a defined meaning: a count of zero or less
/// drops nothing; a pause of zero or less drops one projectile every other frame (a frame for the
/// aim, a frame for the pause);
/// a radius of zero or less drops every projectile from the centre of the sphere; a projectile
/// whose template is missing is not dropped (the rain goes on). With no camera target (no figure
/// on the field) the projectile of that step is not dropped and the rain carries on with its
/// pauses, so a figure that appears mid-rain is still rained on.
class BallsRainLogic : public engine::Behaviour {
  TUMBLE_COMPONENT(BallsRainLogic)

 public:
  /// This many projectiles at the start of every rain come from prefabBlackHole.
  static constexpr std::int32_t kBlackHoleCount = 3;
  /// A pause lies between these fractions of approximateDelayBetweenSpawn.
  static constexpr float kMinDelayFactor = 0.75f;
  static constexpr float kMaxDelayFactor = 1.25f;

  // Designer settings.
  engine::Asset<engine::Template> prefabBlackHole;
  std::vector<engine::Asset<engine::Template>> prefabsBalls;
  float radiusSpawning = 5.0f;
  /// The count of a rain is drawn from min up to max − 1; equal bounds (or max below min) give min.
  std::int32_t minQuantityBalls = 10;
  std::int32_t maxQuantityBalls = 20;
  float approximateDelayBetweenSpawn = 0.2f;
  float valueAddPositionY = 5.0f;
  engine::Ref<engine::GameObject> pointShoot;

  /// The rain of the loaded level, or null.
  static BallsRainLogic* Instance();

  void Reflect(engine::Fields& f) override;
  void ReflectOperations(engine::Operations& ops) override;
  void Awake() override;
  void OnDestroy() override;

  /// Starts one rain; rains started close together run interleaved.
  void StartRain();

  /// A point drawn uniformly in the cube of half-side `radius`, pulled onto the sphere of that
  /// radius when it lies outside: zero for a radius of zero or less.
  static glm::vec3 SpawnOffset(engine::Random& random, float radius);
  /// `offset` shortened to `radius` when longer (its direction kept); zero for a radius of zero or less.
  static glm::vec3 ClampToSphere(glm::vec3 offset, float radius);
  /// The count of one rain; never negative.
  std::int32_t DrawQuantity(engine::Random& random) const;
  /// The pause after one projectile in game seconds; never negative.
  double DrawDelay(engine::Random& random) const;

  /// Projectiles dropped by every rain of this component so far.
  std::int32_t spawnedCount() const { return _spawnedCount; }

 private:
  engine::Routine RainLogic();
  static engine::GameObject* CurrentTarget();

  std::int32_t _spawnedCount = 0;
};

}  // namespace game
