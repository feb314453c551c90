/*
 * Drives a follower camera, a pivot with the camera as its child, through queued pointer and wheel
 * input and stepped frames. The pivot takes the target's position and carries yaw and pitch, while
 * the child's local z holds the distance, which glides towards distanceZoom. Each test calls
 * SetUpCamera first and then sets the target, since the fixture's pointers are null until then.
 * Turning is measured with the fixed step and gliding with the frame time, so the tests choose
 * both with care.
 */
#include "game/gameplay/FollowerCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "GameplayFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/data/PreferenceKeys.h"

namespace game {
namespace {

using testing::GameplayTest;

class FollowerCameraTest : public GameplayTest {
 protected:
  void SetUpCamera(bool mouse = true) {
    engine.AddSubsystem(std::make_unique<engine::PhysicsWorld>());
    // The input mode is stored before the pivot wakes, so the camera finds it in place when it
    // picks its turning button.
    DataManager::SetMouseInput(mouse);
    CreateData();
    engine::GameObject* pivot = scene().CreateObjectInactive("Pivot");
    engine::GameObject* cam = scene().CreateObject("Camera", &pivot->transform());
    // The sideways offsets 0.5 and 0.3 are there to be removed: taking a target must centre the
    // camera on the pivot's depth axis.
    cam->transform().SetLocalPosition({0.5f, 0.3f, 4.0f});
    camera = pivot->AddComponent<FollowerCamera>();
    camera->cameraTransform = cam;
    camera->speed = 5.0f;
    pivot->SetActive(true);
    target = scene().CreateObject("Target");
    target->transform().SetPosition({3, 1, -2});
  }
  engine::Transform& cam() { return camera->cameraTransform->transform(); }
  // Each event gets a frame of its own. The pointer reaches the start with the button up, so that
  // jump turns nothing, and the whole movement then falls into one frame with the button held.
  void Drag(glm::vec2 by, int button) {
    engine.input().QueuePointerMove({600, 300});
    Step();
    engine.input().QueueMouseButton(button, true, {600, 300});
    Step();
    engine.input().QueuePointerMove(glm::vec2(600, 300) + by);
    Step();
    engine.input().QueueMouseButton(button, false, glm::vec2(600, 300) + by);
    Step();
  }

  FollowerCamera* camera = nullptr;
  engine::GameObject* target = nullptr;
};

TEST_F(FollowerCameraTest, ANewTargetTurnsThePivotAndKeepsTheCameraDepth) {
  SetUpCamera();
  // Clearing the target before one was ever set must be harmless.
  camera->SetTargetTransform(nullptr);
  EXPECT_EQ(camera->TargetTransform(), nullptr);
  camera->SetTargetTransform(target);
  EXPECT_EQ(camera->rotationY(), 180.0f);
  EXPECT_EQ(camera->rotationX(), 0.0f);
  EXPECT_NEAR(glm::length(camera->transform().position() - glm::vec3(3, 1, -2)), 0.0f, 1e-5f);
  EXPECT_NEAR(cam().localPosition().x, 0.0f, 1e-5f);
  EXPECT_NEAR(cam().localPosition().y, 0.0f, 1e-5f);
  // Yaw 180 with the camera behind the pivot: it sits on the world −Z side looking at the target.
  EXPECT_LT(cam().position().z, -2.0f);
}

TEST_F(FollowerCameraTest, TheCameraGlidesToTheZoomDistanceByAFractionOfTheGap) {
  SetUpCamera();
  camera->SetTargetTransform(target);
  const float before = cam().localPosition().z;
  Step(1, 1.0 / 60.0);
  const float after = cam().localPosition().z;
  // 5 × 1/60 is 1/12 of the remaining gap per frame; a gap of −2, for example, moves the camera by
  // about −0.167.
  EXPECT_NEAR(after - before, (camera->distanceZoom() - before) / 12.0f, 1e-4f) << "speed 5 at 60 fps: a twelfth";
  // 100 × 1/60 is about 1.67, which is held at 1 so that the camera lands on the distance instead
  // of overshooting it.
  camera->speed = 100.0f;
  Step(1, 1.0 / 60.0);
  EXPECT_NEAR(cam().localPosition().z, camera->distanceZoom(), 1e-5f) << "above 1 it snaps";
}

TEST_F(FollowerCameraTest, PitchIsClampedAndTurningNeedsTheButton) {
  SetUpCamera(true);
  camera->SetTargetTransform(target);
  EXPECT_EQ(camera->mouseId(), 1) << "mouse mode turns with the right button";
  Drag({0, 4000}, 1);  // far downwards: pitch grows
  EXPECT_FLOAT_EQ(camera->rotationX(), 75.0f);
  // Starting from the upper limit of 75, this drag must cover the full 90 degrees to reach the
  // lower one.
  Drag({0, -4000}, 1);
  EXPECT_FLOAT_EQ(camera->rotationX(), -15.0f);
  const float yaw = camera->rotationY();
  Drag({300, 0}, 0);  // the primary button does not turn in mouse mode
  EXPECT_FLOAT_EQ(camera->rotationY(), yaw);
  Drag({100, 0}, 1);
  EXPECT_GT(camera->rotationY(), yaw);
}

TEST_F(FollowerCameraTest, ADragTurnsByThePointerMovementTimesTheFixedStepNotTheFrameTime) {
  SetUpCamera(true);
  camera->turnSpeedHor = 30.0f;
  camera->turnSpeedVer = 20.0f;
  camera->SetTargetTransform(target);
  constexpr float kAxis = engine::Input::kAxisPerPixel;
  // Frames of 1/60 s against the 0.02 s step; then slow motion, where the step is a fifth.
  for (const auto& [scale, step] : {std::pair{1.0f, 0.02f}, std::pair{0.2f, 0.004f}}) {
    SCOPED_TRACE(::testing::Message() << "fixed step " << step);
    engine.time().SetTimeScale(scale);
    // The step is set along with the scale, since the expected turn follows it: 100 pixels at
    // speed 30 give 60 × kAxis with 0.02 and 12 × kAxis with 0.004. Using the 1/60 s frame time
    // would give 50 × kAxis and fail.
    engine.time().SetFixedDeltaTime(step);
    const float yaw = camera->rotationY(), pitch = camera->rotationX();
    Drag({100, 50}, 1);  // right and down in one frame
    EXPECT_NEAR(camera->rotationY() - yaw, 100 * kAxis * 30.0f * step, 1e-4f);
    EXPECT_NEAR(camera->rotationX() - pitch, 50 * kAxis * 20.0f * step, 1e-4f) << "pointing down raises the pitch";
  }
}

TEST_F(FollowerCameraTest, TheMouseSettingScalesTheTurnFromTheNextDrag) {
  SetUpCamera(true);
  camera->turnSpeedHor = 30.0f;
  camera->SetTargetTransform(target);
  constexpr float kAxis = engine::Input::kAxisPerPixel;
  const float step = engine.time().fixedDeltaTime();
  // The factor is twice the setting but not below 0.1, so a setting of 0 still turns the camera
  // slowly.
  for (const auto& [setting, factor] : {std::pair{0.5f, 1.0f}, std::pair{1.0f, 2.0f}, std::pair{0.0f, 0.1f}}) {
    SCOPED_TRACE(::testing::Message() << "Mouse " << setting);
    engine::PreferenceStore::Shared().SetFloat(preference_keys::kMouse, setting);
    const float yaw = camera->rotationY();
    Drag({100, 0}, 1);
    EXPECT_NEAR(camera->rotationY() - yaw, 100 * kAxis * 30.0f * step * factor, 1e-4f);
  }
  // Not a number falls back to the neutral factor, the same as setting 0.5.
  EXPECT_EQ(FollowerCamera::TurnFactor(std::nanf("")), 1.0f);
}

TEST_F(FollowerCameraTest, TheWheelZoomsWithinItsLimits) {
  SetUpCamera();
  camera->SetTargetTransform(target);
  engine.input().QueueScroll(1.0f);
  Step();
  EXPECT_FLOAT_EQ(camera->distanceZoom(), 2.0f) << "at the minimum, up stays";
  // Scrolling down moves the camera away; 20 notches overshoot, so the result is the upper limit
  // of 15.
  engine.input().QueueScroll(-20.0f);
  Step();
  EXPECT_FLOAT_EQ(camera->distanceZoom(), 15.0f);
}

TEST_F(FollowerCameraTest, AnObstacleHoldsTheCameraInFrontOfIt) {
  SetUpCamera();
  // At this speed the camera snaps, so two frames are enough to reach its free place.
  camera->speed = 100.0f;
  camera->SetTargetTransform(target);
  Step(2);
  const glm::vec3 free = cam().position();
  // A wall between the target and the camera.
  engine::GameObject* wall = scene().CreateObject("Wall");
  // The camera stands 2 behind the target along z, so the wall's centre is 1 away and its near
  // face 0.9. The distance check below allows up to 1.2.
  wall->transform().SetPosition((target->transform().position() + free) * 0.5f);
  wall->AddComponent<engine::BoxCollider>()->size = {4, 4, 0.2f};
  Step(2);
  EXPECT_FALSE(camera->canMoveCamera());
  EXPECT_LT(glm::distance(cam().position(), target->transform().position()),
            glm::distance(free, target->transform().position()) * 0.6f);
  engine::Destroy(wall);
  // The wall is freed only at the end of the first of these frames; the others let the camera
  // notice the clear view.
  Step(3);
  EXPECT_TRUE(camera->canMoveCamera());
}

TEST_F(FollowerCameraTest, ADestroyedTargetLeavesTheCameraWhereItIs) {
  SetUpCamera();
  camera->SetTargetTransform(target);
  Step(5);
  engine::Destroy(target);
  Step();  // it is freed at the end of this frame
  // At speed 5 the glide is still under way after so few frames, so an unchanged position also
  // shows that the zoom stops along with the following.
  const glm::vec3 where = cam().position();
  Step(5);
  EXPECT_EQ(cam().position(), where);
}

}  // namespace
}  // namespace game
