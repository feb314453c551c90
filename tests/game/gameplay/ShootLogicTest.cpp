#include "game/gameplay/ShootLogic.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "GameplayFixture.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSetup.h"

namespace game {
namespace {

using testing::GameplayTest;

/// A controller with a camera below it, a ball template that is a plain tagged object, and an
/// interface button in the bottom-left corner of the 1280x720 screen.
class ShootLogicTest : public GameplayTest {
 protected:
  void SetUpShooter(bool mouse) {
    engine::AddUiSubsystems(engine);
    DataManager::SetMouseInput(mouse);
    DataManager* data = CreateData();
    auto proto = std::make_unique<engine::Scene>("proto", false);
    engine::GameObject* ballRoot = proto->CreateObject("Ball");
    ballRoot->SetTag("Ball");
    auto ballTemplate = std::make_shared<engine::Template>("test/ball", std::move(proto), ballRoot);
    const_cast<BallSO*>(data->CurrentBallSO().get())->prefabBall = {"test/ball", ballTemplate};

    engine::GameObject* rig = scene().CreateObjectInactive("Rig");
    auto* label = scene().CreateObject("Count", &rig->transform())->AddComponent<engine::Text>();
    shooter = rig->AddComponent<ShootLogic>();
    shooter->textCurrentNumberBalls = label;
    shooter->imageBall = scene().CreateObject("BallPicture", &rig->transform())->AddComponent<engine::Image>();
    shooter->numberBalls = 3;
    scene().CreateObject("Camera", &rig->transform())->AddComponent<engine::Camera>();
    rig->SetActive(true);

    engine::GameObject* canvas = scene().CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* button = scene().CreateObject("Button", &canvas->transform());
    auto* rect = button->AddComponent<engine::RectTransform>();
    rect->SetAnchors({0.0f, 0.0f});
    rect->SetPivot({0.0f, 0.0f});
    rect->SetSizeDelta({300.0f, 300.0f});
    button->AddComponent<engine::Image>();
    Step();
  }

  int Balls() const {
    int n = 0;
    for (engine::GameObject* root : const_cast<ShootLogicTest*>(this)->scene().roots()) n += root->CompareTag("Ball");
    return n;
  }
  /// Presses at `p`, holds for `holdFrames` frames of 1/60 s, releases, and steps one more frame.
  void Press(glm::vec2 p, int holdFrames = 1) {
    engine.input().QueueMouseButton(0, true, p);
    Step(holdFrames, 1.0 / 60.0);
    engine.input().QueueMouseButton(0, false, p);
    Step(1, 1.0 / 60.0);
  }

  const glm::vec2 kScene{640.0f, 200.0f};
  const glm::vec2 kButton{40.0f, 680.0f};
  ShootLogic* shooter = nullptr;
};

TEST_F(ShootLogicTest, ATapThrowsAnAimedBallAndTheLabelFollowsTheStock) {
  engine::LogCapture log;
  SetUpShooter(false);
  EXPECT_TRUE(log.Contains("Set Shoot Mobile"));
  EXPECT_TRUE(log.Contains("Is Mobile True"));
  EXPECT_EQ(shooter->textCurrentNumberBalls->text, "3");
  Press(kScene);
  EXPECT_EQ(Balls(), 1);
  EXPECT_EQ(shooter->CurrentNumberBalls(), 2);
  EXPECT_EQ(shooter->textCurrentNumberBalls->text, "2");
}

TEST_F(ShootLogicTest, LongPressesQuickRepeatsAndTheInterfaceThrowNothing) {
  SetUpShooter(false);
  Press(kScene, 18);  // held 0.3 s
  EXPECT_EQ(Balls(), 0) << "a press of 0.3 s is not a tap";
  Press(kScene, 16);
  EXPECT_EQ(Balls(), 1) << "0.27 s still is";
  Press(kScene);  // ends 2 frames after the previous shot
  EXPECT_EQ(Balls(), 1) << "within 0.15 s of the previous touch shot";
  Step(10);
  Press(kButton);
  EXPECT_EQ(Balls(), 1) << "a tap on the interface";
}

TEST_F(ShootLogicTest, AnEmptyStockThrowsNothingAndARefillSetsTheFullStock) {
  SetUpShooter(false);
  for (int i = 0; i < 5; ++i) {
    Press(kScene);
    Step(12);
  }
  EXPECT_EQ(Balls(), 3);
  EXPECT_EQ(shooter->textCurrentNumberBalls->text, "0");
  shooter->SetCurrentNumberBalls(1);
  shooter->RefillNumberSnowBalls();
  EXPECT_EQ(shooter->CurrentNumberBalls(), 3) << "not 1 + 3";
}

TEST_F(ShootLogicTest, MouseModeThrowsOnEveryClickOutsideTheInterface) {
  engine::LogCapture log;
  SetUpShooter(true);
  EXPECT_TRUE(log.Contains("Set Shoot PC"));
  EXPECT_TRUE(log.Contains("Is Mobile False"));
  Press(kScene, 30);  // a long press is a click all the same
  Press(kScene);      // no rate limit
  Press(kButton);
  EXPECT_EQ(Balls(), 2);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(ShootLogicTest, ABallLeavesFromTheNearPlaneAlongTheRayThroughThePointer) {
  SetUpShooter(false);
  // The camera turned and raised with its rig, so neither its axis nor the world's would pass.
  const glm::vec3 eye{1.0f, 2.0f, 3.0f};
  const glm::quat turn = glm::angleAxis(0.6f, glm::vec3(0, 1, 0)) * glm::angleAxis(-0.2f, glm::vec3(1, 0, 0));
  shooter->transform().SetPosition(eye);
  shooter->transform().SetRotation(turn);
  const glm::vec2 pointer{1000.0f, 150.0f};  // right of and above the centre, clear of the button
  Press(pointer);
  ASSERT_EQ(Balls(), 1);

  // The pinhole of a 60° vertical view over the whole screen, in the camera's own frame (−Z ahead).
  const auto* camera = shooter->gameObject().GetComponentInChildren<engine::Camera>();
  const float width = static_cast<float>(camera->pixelWidth()), height = static_cast<float>(camera->pixelHeight());
  const float tanHalf = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
  const glm::vec3 onNearPlane = glm::vec3((pointer.x / width * 2.0f - 1.0f) * tanHalf * width / height,
                                          (1.0f - pointer.y / height * 2.0f) * tanHalf, -1.0f) *
                                camera->nearClipPlane;
  const glm::vec3 origin = eye + turn * onNearPlane;
  const glm::vec3 direction = turn * glm::normalize(onNearPlane);

  engine::GameObject* ball = nullptr;
  for (engine::GameObject* root : scene().roots()) {
    if (root->CompareTag("Ball")) ball = root;
  }
  ASSERT_NE(ball, nullptr);
  EXPECT_NEAR(glm::distance(ball->transform().position(), origin), 0.0f, 1e-4f)
      << "on the near plane under the pointer";
  EXPECT_NEAR(glm::distance(ball->transform().forward(), direction), 0.0f, 1e-4f) << "facing along the ray";
}

}  // namespace
}  // namespace game
