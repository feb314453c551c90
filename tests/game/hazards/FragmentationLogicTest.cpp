#include "game/hazards/FragmentationLogic.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "HazardFixture.h"
#include "engine/physics/Physics.h"

namespace game {
namespace {

/// Fragments are weightless spheres on a layer that does not collide with itself, so neither
/// gravity nor their overlap at the burst changes the velocities the burst gave them.
class FragmentationLogicTest : public testing::HazardTest {
 protected:
  static constexpr int kFragmentLayer = 12;

  void Burst(std::int32_t quantity, float speed, bool workOnStart = true) {
    engine::Physics::IgnoreLayerCollision(kFragmentLayer, kFragmentLayer);
    engine::GameObject* object = scene().CreateObjectInactive("Crate");
    object->transform().SetPosition({0.0f, 1.0f, 0.0f});
    auto* burst = object->AddComponent<FragmentationLogic>();
    burst->prefab = MakeTemplate("Fragment", [](engine::GameObject& root) {
      root.SetLayer(kFragmentLayer);
      auto* body = root.AddComponent<engine::Rigidbody>();
      body->useGravity = false;
      auto* sphere = root.AddComponent<engine::SphereCollider>();
      sphere->radius = 0.1f;
    });
    burst->quantity = quantity;
    burst->speed = speed;
    burst->workOnStart = workOnStart;
    object->SetActive(true);
    Step(1, 0.02);
  }

  std::vector<engine::GameObject*> Fragments() { return Roots("Fragment"); }
};

TEST_F(FragmentationLogicTest, FourFragmentsFlyAQuarterTurnApartRisingAtHalfTheirSpeed) {
  Burst(4, 10.0f);
  const std::vector<engine::GameObject*> fragments = Fragments();
  ASSERT_EQ(fragments.size(), 4u);
  for (std::size_t i = 0; i < fragments.size(); ++i) {
    const glm::vec3 v = fragments[i]->GetComponent<engine::Rigidbody>()->velocity();
    const glm::vec3 horizontal =
        engine::EulerToQuat({0.0f, 90.0f * static_cast<float>(i), 0.0f}) * glm::vec3(0.0f, 0.0f, -10.0f);
    EXPECT_NEAR(v.x, horizontal.x, 1e-3f) << i;
    EXPECT_NEAR(v.z, horizontal.z, 1e-3f) << i;
    EXPECT_NEAR(v.y, 5.0f, 1e-3f) << i;
  }
  // Each tumbles from its own random orientation, not the one its direction was taken from.
  const glm::quat a = fragments[0]->transform().rotation();
  const glm::quat b = fragments[1]->transform().rotation();
  EXPECT_LT(std::abs(glm::dot(a, b)), 0.9999f);
  EXPECT_LT(std::abs(glm::dot(a, glm::quat(1, 0, 0, 0))), 0.9999f);
}

TEST_F(FragmentationLogicTest, NothingBurstsForNoQuantityOrWithoutWorkOnStart) {
  for (std::int32_t quantity : {0, -3}) {
    Burst(quantity, 10.0f);
    EXPECT_TRUE(Fragments().empty()) << quantity;
  }
  Burst(5, 10.0f, false);
  EXPECT_TRUE(Fragments().empty());
}

}  // namespace
}  // namespace game
