#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Template.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/gameplay/BodyPartsLogic.h"
#include "support/EngineFixture.h"

namespace game::testing {

/// A real physics world and free-floating body parts (no gravity, no drag, no figure), so a
/// part's velocity changes only by the pushes a hazard gives it.
class HazardTest : public testing_support::EngineTest {
 protected:
  HazardTest() { engine.AddSubsystem(std::make_unique<engine::PhysicsWorld>()); }

  BodyPartsLogic* CreatePart(const std::string& name, glm::vec3 position, float radius = 0.1f) {
    engine::GameObject* object = scene().CreateObjectInactive(name);
    object->SetTag("Player");
    object->transform().SetPosition(position);
    auto* body = object->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    body->angularDrag = 0.0f;
    body->neverSleep = true;
    object->AddComponent<engine::SphereCollider>()->radius = radius;
    auto* part = object->AddComponent<BodyPartsLogic>();
    object->SetActive(true);
    return part;
  }

  /// A one-object template: `build` dresses its root.
  template <class Fn>
  engine::Asset<engine::Template> MakeTemplate(const std::string& name, Fn build) {
    auto proto = std::make_unique<engine::Scene>("proto", false);
    engine::GameObject* root = proto->CreateObject(name);
    build(*root);
    return {"test/" + name, std::make_shared<engine::Template>("test/" + name, std::move(proto), root)};
  }

  /// The live root objects of the scene called `name` (copies of a template keep its root's name).
  std::vector<engine::GameObject*> Roots(const std::string& name) {
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* root : scene().roots())
      if (root->name() == name && !root->destroying()) out.push_back(root);
    return out;
  }

  /// Frames of exactly one physics step each.
  void PhysicsSteps(int steps) { Step(steps, 0.02); }

  static glm::vec3 Velocity(BodyPartsLogic* part) { return part->rigidbody()->velocity(); }
};

}  // namespace game::testing
