#include "engine/render/detail/Culling.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
namespace {

// A camera at the origin looking down −Z with a 90° view on a square screen: its side planes are
// the lines |x| = −z and |y| = −z, so where a sphere stands against them is simple to work out.
CameraView SquareCamera() { return CameraView::LookAt({0, 0, 0}, {0, 0, -1}, 90.0f, {800, 800}, 0.5f, 100.0f); }

struct SphereCase {
  std::string name;
  glm::vec4 sphere;  // centre, radius
  bool visible;
};

class FrustumCull : public ::testing::TestWithParam<SphereCase> {};

TEST_P(FrustumCull, SphereIsKeptExactlyWhenItReachesTheFrustum) {
  const Frustum planes = FrustumPlanes(SquareCamera().viewProjection());
  EXPECT_EQ(Visible(planes, GetParam().sphere), GetParam().visible);
}

INSTANTIATE_TEST_SUITE_P(Spheres, FrustumCull,
                         ::testing::Values(SphereCase{"AheadInTheMiddle", {0, 0, -10, 1}, true},
                                           SphereCase{"BehindTheCamera", {0, 0, 5, 1}, false},
                                           SphereCase{"BehindButReachingPastTheNearPlane", {0, 0, 0.2f, 1}, true},
                                           SphereCase{"BeyondTheFarPlane", {0, 0, -102, 1}, false},
                                           SphereCase{"StraddlingTheFarPlane", {0, 0, -100.5f, 1}, true},
                                           // Centre 1.06 m outside the left plane (x = z, at 45°), radius 1 m.
                                           SphereCase{"JustPastTheLeftEdge", {-11.5f, 0, -10, 1}, false},
                                           SphereCase{"OverlappingTheLeftEdge", {-10.5f, 0, -10, 1}, true},
                                           SphereCase{"AboveTheTopEdge", {0, 12, -10, 1}, false},
                                           SphereCase{"BelowTheBottomEdge", {0, -12, -10, 1}, false},
                                           SphereCase{"PastTheRightEdgeButLarge", {14, 0, -10, 4}, true},
                                           // 0.92 m outside the right and the top plane, within its radius of each, but
                                           // 1.06 m from their edge: kept all the same, as each plane is tested alone.
                                           SphereCase{
                                               "OffACornerWithinReachOfBothPlanes", {11.3f, 11.3f, -10, 1}, true}),
                         [](const ::testing::TestParamInfo<SphereCase>& info) { return info.param.name; });

TEST(FrustumCull, WorldSphereFollowsTheMatrixAndItsLargestScale) {
  const Mesh box(MeshData::Box({2, 2, 2}));  // bounds ±1: radius √3
  glm::mat4 model = glm::translate(glm::mat4(1.0f), {5, 0, -3});
  model = glm::scale(model, {1, 3, 2});
  const glm::vec4 sphere = WorldSphere(box, model);
  EXPECT_NEAR(sphere.x, 5.0f, 1e-5f);
  EXPECT_NEAR(sphere.y, 0.0f, 1e-5f);
  EXPECT_NEAR(sphere.z, -3.0f, 1e-5f);
  EXPECT_NEAR(sphere.w, 3.0f * std::sqrt(3.0f), 1e-4f);
}

DrawItem At(Mesh& mesh, const Material& material, glm::vec3 where) {
  return {&mesh, &material, glm::translate(glm::mat4(1.0f), where)};
}

TEST(FrustumCull, ViewSplitsOpaqueFromBlendedInTheGivenOrder) {
  Mesh ball(MeshData::Sphere(0.5f, 8, 4));
  Material solid;
  Material glass;
  glass.color.a = 0.5f;
  Material almostSolid;
  almostSolid.color.a = 0.998f;
  const std::vector<DrawItem> items = {At(ball, solid, {0, 0, -5}), At(ball, glass, {0, 0, -6}),
                                       At(ball, solid, {0, 0, 20}),  // behind the camera
                                       At(ball, almostSolid, {1, 0, -7}), At(ball, solid, {-1, 0, -8})};
  const VisibleItems seen = CullView(items, SquareCamera().viewProjection());
  EXPECT_EQ(seen.opaque, (std::vector<const DrawItem*>{&items[0], &items[4]}));
  EXPECT_EQ(seen.blended, (std::vector<const DrawItem*>{&items[1], &items[3]}));
}

TEST(FrustumCull, ShadowCastersAreLitMostlyOpaqueCastersInTheLightsView) {
  Mesh ball(MeshData::Sphere(0.5f, 8, 4));
  Material caster;
  Material noShadow;
  noShadow.castShadows = false;
  Material unlit;
  unlit.unlit = true;
  Material faint;
  faint.color.a = 0.49f;
  Material halfClear;
  halfClear.color.a = 0.5f;
  const std::vector<DrawItem> items = {At(ball, caster, {0, 0, -5}),    At(ball, noShadow, {0, 0, -5}),
                                       At(ball, unlit, {0, 0, -5}),     At(ball, faint, {0, 0, -5}),
                                       At(ball, halfClear, {0, 0, -5}), At(ball, caster, {0, 0, 30})};
  const std::vector<const DrawItem*> casters = ShadowCasters(items, SquareCamera().viewProjection());
  EXPECT_EQ(casters, (std::vector<const DrawItem*>{&items[0], &items[4]}));
}

TEST(FrustumCull, SmallFarMeshesTakeTheirCoarseVersion) {
  auto coarse = std::make_shared<Mesh>(MeshData::Sphere(0.5f, 6, 3));
  Mesh ball(MeshData::Sphere(0.5f, 28, 14));
  ball.SetLowDetail(coarse, 40.0f);  // coarse below 40 pixels across
  Mesh plain(MeshData::Box());
  Material material;
  const CameraView camera = SquareCamera();  // 400 pixels per metre at 1 m; the ball's bounds have a 0.87 m radius
  const std::vector<DrawItem> items = {At(ball, material, {0, 0, -5}),    // 139 pixels across: fine
                                       At(ball, material, {0, 0, -40}),   // 17 pixels: coarse
                                       At(plain, material, {0, 0, -90}),  // no coarse version
                                       {nullptr, &material, glm::mat4(1.0f)},
                                       {&ball, nullptr, glm::mat4(1.0f)}};
  std::vector<DrawItem> chosen = {At(plain, material, {})};  // left over from an earlier view
  ChooseDetail(items, camera, chosen);
  ASSERT_EQ(chosen.size(), 3u);
  EXPECT_EQ(chosen[0].mesh, &ball);
  EXPECT_EQ(chosen[1].mesh, coarse.get());
  EXPECT_EQ(chosen[2].mesh, &plain);
  EXPECT_EQ(chosen[1].model, items[1].model);
}

}  // namespace
}  // namespace engine
