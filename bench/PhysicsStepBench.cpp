// One physics step of one released ragdoll, a level floor and N balls, all kept awake (the worst
// case: balls piled on the floor and on each other, never sleeping). BM_PhysicsStep runs the engine's
// physics subsystem (transform sync, the Bullet step, pair-keyed contact detection, callbacks on
// every ball, write-back); BM_BareBulletStep steps the very same Bullet world with plain
// stepSimulation, the engine's hooks (pair filter, pre-step callback) taken out. Both warm up
// through the engine layer, so they start from the same state and simulate the same steps; the
// difference is what the layer costs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSetup.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace engine;

constexpr float kStep = 0.02f;
constexpr int kWarmUpSteps = 150;
constexpr int kMeasuredSteps = 300;

// What a ball's logic minimally does with a contact: look at it.
struct ContactCounter : Component {
  TUMBLE_COMPONENT(ContactCounter)
  int contacts = 0;
  void OnCollisionEnter(const Collision& c) override {
    if (c.gameObject && !c.gameObject->CompareTag("Ball")) ++contacts;
  }
};

glm::vec3 BallPosition(int i) {
  // Rows of 20 in a 6 m square around the figure, layer above layer.
  const int perLayer = 400;
  const int layer = i / perLayer;
  const int k = i % perLayer;
  return {-3.0f + 0.31f * static_cast<float>(k % 20) + 0.15f,
          0.3f + 0.32f * static_cast<float>(layer) + 0.02f * static_cast<float>(k % 3),
          -3.0f + 0.31f * static_cast<float>(k / 20) + 0.15f};
}

struct EngineScene {
  Engine engine;
  PhysicsWorld* physics = nullptr;

  explicit EngineScene(int balls) {
    physics = &engine.AddSubsystem(std::make_unique<PhysicsWorld>());
    RegisterPhysicsComponents(engine.components());
    engine.components().Register<ContactCounter>();
    engine.scenes().ResetActive("Bench");
    Scene& scene = engine.scenes().active();
    GameObject* floor = scene.CreateObjectInactive("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {40, 1, 40};
    floor->SetActive(true);

    auto figure = engine.assets().Load<Template>("templates/figure");
    if (!figure) {
      std::fprintf(stderr, "%s\n", figure.error().c_str());
      std::abort();
    }
    GameObject* root = Instantiate(*figure.value(), glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    // Awake throughout, like the balls: which worlds' figure happens to fall asleep first would
    // otherwise decide the comparison (the two simulations drift apart like any chaotic system).
    for (Rigidbody* r : root->GetComponentsInChildren<Rigidbody>()) r->neverSleep = true;
    physics->FixedStep(kStep);  // joints made in the standing pose
    for (Rigidbody* r : root->GetComponentsInChildren<Rigidbody>()) r->SetIsKinematic(false);
    root->transform().Find("BodyDown/BodyTop")->gameObject().GetComponent<Rigidbody>()->SetVelocity({3, 0, -2});

    for (int i = 0; i < balls; ++i) {
      GameObject* ball = scene.CreateObjectInactive("Ball");
      ball->SetTag("Ball");
      ball->transform().SetPosition(BallPosition(i));
      auto* body = ball->AddComponent<Rigidbody>();
      body->mass = 0.3f;
      body->neverSleep = true;
      ball->AddComponent<SphereCollider>()->radius = 0.15f;
      ball->AddComponent<ContactCounter>();
      ball->SetActive(true);
    }
  }
};

int Awake(btDynamicsWorld& world) {
  int n = 0;
  for (int i = 0; i < world.getNumCollisionObjects(); ++i) n += world.getCollisionObjectArray()[i]->isActive();
  return n;
}

int TouchingManifolds(btDynamicsWorld& world) {
  int n = 0;
  btDispatcher* d = world.getDispatcher();
  for (int i = 0; i < d->getNumManifolds(); ++i) n += d->getManifoldByIndexInternal(i)->getNumContacts() > 0;
  return n;
}

void BM_PhysicsStep(benchmark::State& state) {
  EngineScene scene(static_cast<int>(state.range(0)));
  for (int i = 0; i < kWarmUpSteps; ++i) scene.physics->FixedStep(kStep);
  for (auto _ : state) scene.physics->FixedStep(kStep);
  state.counters["bodies"] = static_cast<double>(scene.physics->world().bodyCount());
  state.counters["touching"] = TouchingManifolds(scene.physics->world().bullet());
  state.counters["awake"] = Awake(scene.physics->world().bullet());
}

void BM_BareBulletStep(benchmark::State& state) {
  // The same scene, warmed up the same way (so the state is bit for bit the one BM_PhysicsStep
  // starts from); then the engine's hooks come out of the Bullet world and it is stepped bare.
  EngineScene scene(static_cast<int>(state.range(0)));
  for (int i = 0; i < kWarmUpSteps; ++i) scene.physics->FixedStep(kStep);
  btDiscreteDynamicsWorld& bare = scene.physics->world().bullet();
  bare.setInternalTickCallback(nullptr, nullptr, true);
  bare.getPairCache()->setOverlapFilterCallback(nullptr);
  for (auto _ : state) bare.stepSimulation(kStep, 0);
  state.counters["bodies"] = static_cast<double>(bare.getNumCollisionObjects());
  state.counters["touching"] = TouchingManifolds(bare);
  state.counters["awake"] = Awake(bare);
}

}  // namespace

// The machine is shared: repetitions are interleaved (run with
// --benchmark_enable_random_interleaving=true) and the fastest one is the figure to compare.
void Configure(benchmark::internal::Benchmark* b) {
  b->Arg(0)->Arg(50)->Arg(200)->Arg(500)->Iterations(kMeasuredSteps)->Repetitions(7)->ReportAggregatesOnly(true);
  b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_BareBulletStep)->Apply(Configure);
BENCHMARK(BM_PhysicsStep)->Apply(Configure);

BENCHMARK_MAIN();
