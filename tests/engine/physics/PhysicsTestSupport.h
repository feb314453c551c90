/*
 * Gives physics tests an engine with a physics world, small factories for common scene objects,
 * and a component that records callbacks. A test builds its scene with the factories, attaches a
 * log to the objects of interest, advances frames, and then reads the recorded vectors. The world
 * belongs to the engine; the fixture keeps a plain pointer to it.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSetup.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/EngineFixture.h"

namespace physics_test {

/// Writes down every physics callback its object receives.
struct ContactLog : engine::Component {
  TUMBLE_COMPONENT(ContactLog)
  struct Enter {
    std::string other;
    std::string tag;
    float speed;
    glm::vec3 normal;
    int points;
  };
  std::vector<Enter> enters;
  std::vector<std::string> stays;
  std::vector<std::string> triggerEnters, triggerExits;
  std::function<void(const engine::Collision&)> onEnter;
  int fixedSteps = 0;

  void FixedUpdate() override { ++fixedSteps; }

  void OnCollisionEnter(const engine::Collision& c) override {
    // The names are copied into strings, so an entry stays readable after the other object is
    // destroyed. A collision without contact points records a zero normal.
    enters.push_back({c.gameObject->name(), c.gameObject->tag(), glm::length(c.relativeVelocity),
                      c.contactCount() ? c.GetContact(0).normal : glm::vec3(0.0f), c.contactCount()});
    // Runs after the entry is stored, so a callback that destroys objects cannot lose it.
    if (onEnter) onEnter(c);
  }
  void OnTriggerEnter(engine::Collider& c) override { triggerEnters.push_back(c.gameObject().name()); }
  void OnTriggerStay(engine::Collider& c) override { stays.push_back(c.gameObject().name()); }
  void OnTriggerExit(engine::Collider& c) override { triggerExits.push_back(c.gameObject().name()); }
};

/// An engine with the physics subsystem and components, stepping one 0.02 s physics step per frame.
class PhysicsTest : public testing_support::EngineTest {
 protected:
  PhysicsTest() {
    physics = &engine.AddSubsystem(std::make_unique<engine::PhysicsWorld>());
    engine::RegisterPhysicsComponents(engine.components());
    engine.components().Register<ContactLog>();
  }
  void Steps(int n, float frame = 0.02f) {
    for (int i = 0; i < n; ++i) engine.RunFrame(frame);
  }
  engine::GameObject* Floor(const std::string& name = "Floor") {
    engine::GameObject* o = scene().CreateObject(name);
    // Centre at -0.5 with height 1 puts the top face at y = 0, so a resting ball's centre height
    // equals its radius.
    o->transform().SetPosition({0, -0.5f, 0});
    o->AddComponent<engine::BoxCollider>()->size = {100, 1, 100};
    o->GetComponent<engine::BoxCollider>()->Refresh();
    return o;
  }
  engine::GameObject* Ball(const std::string& name, glm::vec3 at, float radius = 0.15f) {
    // Created inactive so that mass and radius are set before the components go live.
    engine::GameObject* o = scene().CreateObjectInactive(name);
    o->transform().SetPosition(at);
    o->SetTag("Ball");
    o->AddComponent<engine::Rigidbody>()->mass = 0.3f;
    o->AddComponent<engine::SphereCollider>()->radius = radius;
    o->SetActive(true);
    return o;
  }

  engine::PhysicsWorld* physics = nullptr;
};

}  // namespace physics_test
