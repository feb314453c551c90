#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "support/EngineFixture.h"

using testing_support::EngineTest;

namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformTest : public EngineTest {};

TEST_F(TransformTest, WorldValuesFollowTheParentAndReparentingKeepsThemWhenAsked) {
  auto* parent = scene().CreateObject("P");
  auto* child = scene().CreateObject("C", &parent->transform());
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetEulerAngles({0, 90, 0});
  child->transform().SetLocalPosition({0, 0, -1});  // one unit forward of the parent
  ExpectNear(child->transform().position(), {9, 0, 0});
  ExpectNear(parent->transform().forward(), {-1, 0, 0});
  child->transform().SetParent(nullptr, true);
  ExpectNear(child->transform().position(), {9, 0, 0});
  EXPECT_EQ(child->transform().parent(), nullptr);
  EXPECT_EQ(scene().roots().size(), 2u);
  child->transform().SetParent(&parent->transform(), false);
  ExpectNear(child->transform().localPosition(), {9, 0, 0});
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
  auto* o = scene().CreateObject("O");
  o->transform().SetPosition({1, 2, 3});
  o->transform().LookAt({1, 2, 10});
  ExpectNear(o->transform().forward(), {0, 0, 1});
  o->transform().LookAt({1, 50, 3});  // straight up: a fallback up vector is used
  ExpectNear(o->transform().forward(), {0, 1, 0});
}

TEST_F(TransformTest, FindWalksNamesAndRefusesCycles) {
  auto* a = scene().CreateObject("A");
  auto* b = scene().CreateObject("B", &a->transform());
  auto* c = scene().CreateObject("C", &b->transform());
  EXPECT_EQ(a->transform().Find("B/C"), &c->transform());
  EXPECT_EQ(a->transform().Find("B/X"), nullptr);
  EXPECT_EQ(a->transform().FindDeep("C"), &c->transform());
  EXPECT_EQ(scene().Find("A/B/C"), c);
  engine::LogCapture log;
  a->transform().SetParent(&c->transform());
  EXPECT_EQ(a->transform().parent(), nullptr);
  EXPECT_TRUE(log.Contains("own descendant"));
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
  for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(0, 270, 0), glm::vec3(45, 0, 80)}) {
    const glm::vec3 back = engine::QuatToEuler(engine::EulerToQuat(e));
    ExpectNear(engine::EulerToQuat(back) * glm::vec3(1, 2, 3), engine::EulerToQuat(e) * glm::vec3(1, 2, 3));
  }
}

}  // namespace
