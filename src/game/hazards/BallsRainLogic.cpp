/*
 * Runs each rain as a routine: it draws a count once, then each step places the rain object above
 * the camera's target, waits a frame, aims, spawns and pauses. Rains running together share that
 * object, the aim point and the spawn counter, and nothing makes one wait for another. Awake
 * claims the instance that Instance() hands out, and OnDestroy releases it.
 */
#include "game/hazards/BallsRainLogic.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Operations.h"
#include "engine/core/Random.h"
#include "engine/core/SingleInstance.h"
#include "engine/core/Template.h"
#include "game/gameplay/FollowerCamera.h"

namespace game {
namespace {
engine::SingleInstance<BallsRainLogic, engine::kLatestWins> g_instance;
}  // namespace

BallsRainLogic* BallsRainLogic::Instance() { return g_instance.get(); }

void BallsRainLogic::Reflect(engine::Fields& f) {
  f("prefabBlackHole", prefabBlackHole)("prefabsBalls", prefabsBalls)("radiusSpawning", radiusSpawning)(
      "minQuantityBalls", minQuantityBalls)("maxQuantityBalls", maxQuantityBalls)(
      "approximateDelayBetweenSpawn", approximateDelayBetweenSpawn)("valueAddPositionY", valueAddPositionY)(
      "pointShoot", pointShoot);
}

void BallsRainLogic::ReflectOperations(engine::Operations& ops) { ops("StartRain", &BallsRainLogic::StartRain); }

void BallsRainLogic::Awake() { g_instance.Claim(*this); }

void BallsRainLogic::OnDestroy() { g_instance.Release(*this); }

void BallsRainLogic::StartRain() { StartRoutine(RainLogic()); }

glm::vec3 BallsRainLogic::ClampToSphere(glm::vec3 offset, float radius) {
  // Written as a negated test so that a NaN radius also gives zero.
  if (!(radius > 0.0f)) return glm::vec3(0.0f);
  const float length = glm::length(offset);
  // Offset (3, 4, 0) has length 5; with radius 2 it is scaled by 0.4 to (1.2, 1.6, 0).
  return length > radius ? offset * (radius / length) : offset;
}

glm::vec3 BallsRainLogic::SpawnOffset(engine::Random& random, float radius) {
  // Returns before any draw, so a zero radius leaves the random sequence untouched.
  if (!(radius > 0.0f)) return glm::vec3(0.0f);
  const float x = random.Range(-radius, radius);
  const float y = random.Range(-radius, radius);
  const float z = random.Range(-radius, radius);
  return ClampToSphere({x, y, z}, radius);
}

std::int32_t BallsRainLogic::DrawQuantity(engine::Random& random) const {
  return std::max(0, random.Range(minQuantityBalls, maxQuantityBalls));
}

double BallsRainLogic::DrawDelay(engine::Random& random) const {
  // A negative setting becomes 0, which keeps the bounds below in order. The default 0.2 gives
  // pauses from 0.15 to 0.25 seconds.
  const float base = std::max(0.0f, approximateDelayBetweenSpawn);
  return static_cast<double>(random.Range(kMinDelayFactor * base, kMaxDelayFactor * base));
}

engine::GameObject* BallsRainLogic::CurrentTarget() {
  FollowerCamera* camera = FollowerCamera::Instance();
  return camera ? camera->TargetTransform() : nullptr;
}

engine::Routine BallsRainLogic::RainLogic() {
  engine::Random& random = engine::Engine::Get().random();
  const std::int32_t count = DrawQuantity(random);
  for (std::int32_t i = 0; i < count; ++i) {
    const engine::GameObject* target = CurrentTarget();
    // The point is moved and aimed in two frames; a rain started alongside may move it in
    // between, exactly as two rains share the one rain object.
    if (target && pointShoot) {
      transform().SetPosition(target->transform().position() + glm::vec3(0.0f, valueAddPositionY, 0.0f));
      // A local position, so the offset is measured from the parent of pointShoot, not from the
      // world origin.
      pointShoot->transform().SetLocalPosition(SpawnOffset(random, radiusSpawning));
    }
    co_await engine::NextFrame();
    // The figure may have gone (or come) during that frame: aim at where it is now.
    target = CurrentTarget();
    if (target && pointShoot) {
      engine::Transform& point = pointShoot->transform();
      point.LookAt(target->transform().position(), glm::vec3(0.0f, 1.0f, 0.0f));
      const engine::Asset<engine::Template>* prefab = nullptr;
      // The index counts steps, not drops: a step that finds no target still uses up one of the
      // black holes.
      if (i < kBlackHoleCount) {
        prefab = &prefabBlackHole;
      } else if (!prefabsBalls.empty()) {
        // The upper bound is exclusive, so the size itself is never drawn; the emptiness test
        // above guarantees at least one choice.
        const int pick = random.Range(0, static_cast<int>(prefabsBalls.size()));
        prefab = &prefabsBalls[static_cast<std::size_t>(pick)];
      }
      if (prefab && *prefab) {
        engine::Instantiate(**prefab, point.position(), point.rotation());
        ++_spawnedCount;
      }
    }
    // Stands outside the target test, so a step that dropped nothing still pauses.
    co_await engine::Wait(static_cast<float>(DrawDelay(random)));
  }
}

}  // namespace game
