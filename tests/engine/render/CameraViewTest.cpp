/*
 * Checks the mapping between screen pixels and world rays in both directions. The tests build
 * cameras with LookAt, then either turn a pixel into a ray and compare it with geometry worked out
 * by hand, or project world points back to a pixel and a depth. Pixels count from the top-left
 * corner, and depth is negative behind the camera.
 */
#include "engine/render/CameraView.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace engine {
namespace {

constexpr glm::ivec2 kScreen{1280, 720};

void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(CameraViewRay, CentreRayStartsOnTheNearPlaneAlongForward) {
  const CameraView cam = CameraView::LookAt({0, 2, 10}, {0, 2, 0}, 60.0f, kScreen, 0.5f, 200.0f);
  const Ray ray = cam.ScreenPointToRay({640, 360});
  // The eye is at z = 10 and the near plane 0.5 ahead of it, so the ray starts at 10 − 0.5 = 9.5,
  // not at the eye.
  ExpectNear(ray.origin, {0, 2, 9.5f});
  ExpectNear(ray.direction, {0, 0, -1});
}

TEST(CameraViewRay, EdgePixelsMeetTheFieldOfView) {
  const CameraView cam = CameraView::LookAt({0, 0, 0}, {0, 0, -1}, 90.0f, {800, 800});
  // With a 90° vertical view on a square screen, the top-left corner ray leans 45° up and left.
  const Ray topLeft = cam.ScreenPointToRay({0, 0});
  ExpectNear(topLeft.direction, glm::normalize(glm::vec3(-1, 1, -1)));
  const Ray bottomMiddle = cam.ScreenPointToRay({400, 800});
  // Pixel 400 of 800 is half way across, so the ray leans 45° down with no sideways part.
  ExpectNear(bottomMiddle.direction, glm::normalize(glm::vec3(0, -1, -1)));
}

TEST(CameraViewRay, WorldToScreenInvertsTheRayThroughEveryPixel) {
  const CameraView cam = CameraView::LookAt({3, 4, 8}, {0, 1, 0}, 55.0f, kScreen);
  const glm::vec2 pixels[] = {{0, 0}, {1279, 0}, {0, 719}, {640, 360}, {100, 650}, {1200, 30}};
  for (glm::vec2 px : pixels) {
    const Ray ray = cam.ScreenPointToRay(px);
    for (float distance : {1.0f, 7.5f, 40.0f}) {
      // Each point along a ray must land on the same pixel, whatever its distance.
      const glm::vec3 screen = cam.WorldToScreenPoint(ray.GetPoint(distance));
      EXPECT_NEAR(screen.x, px.x, 0.01f) << px.x << "," << px.y << " at " << distance;
      EXPECT_NEAR(screen.y, px.y, 0.01f) << px.x << "," << px.y << " at " << distance;
      EXPECT_GT(screen.z, 0.0f);
    }
  }
}

TEST(CameraViewRay, WorldToScreenDepthIsDistanceAlongTheViewAxis) {
  const CameraView cam = CameraView::LookAt({0, 0, 0}, {0, 0, -1}, 60.0f, kScreen);
  EXPECT_NEAR(cam.WorldToScreenPoint({0, 0, -12}).z, 12.0f, 1e-4f);
  // The sideways offset must not count: the straight-line distance would be √(9 + 4 + 144) ≈
  // 12.53.
  EXPECT_NEAR(cam.WorldToScreenPoint({3, -2, -12}).z, 12.0f, 1e-4f);
  EXPECT_LT(cam.WorldToScreenPoint({0, 0, 5}).z, 0.0f);  // behind the camera
  const glm::vec3 up = cam.WorldToScreenPoint({0, 1, -5});
  EXPECT_LT(up.y, 360.0f);  // screen y grows downwards
}

}  // namespace
}  // namespace engine
