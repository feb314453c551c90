/*
 * Draws small scenes offscreen and checks the pixels and counters that come back. The fixture puts
 * a camera, a sun and a ground into one view; a test changes that view, calls Draw, and then
 * samples the frame by pixel or by world point. View items are given raw pointers, so a mesh or
 * material has to live until the last Draw that lists it.
 */
#include "engine/render/Renderer.h"

#include <filesystem>

#include <epoxy/gl.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTestContext.h"
#include "engine/render/Texture.h"
#include "support/CaseNames.h"

namespace engine::test {
namespace {

// The same size as the window of RenderTestContext. Cameras and frames both use it, so a projected
// world point can serve directly as a pixel position.
constexpr glm::ivec2 kSize{320, 180};

// Scales first and moves second, as glm multiplies on the right: At({1, 2, 3}, vec3(2)) puts the
// mesh's origin at (1, 2, 3), not at (2, 4, 6).
glm::mat4 At(glm::vec3 p, glm::vec3 scale = glm::vec3(1.0f)) {
  return glm::scale(glm::translate(glm::mat4(1.0f), p), scale);
}

/// A grey ground and a red ball on it under a sun, seen from the front and above.
class RendererTest : public RenderTestContext {
 protected:
  void SetUp() override {
    // The meshes are member initialisers and already exist here, before the base makes the GL
    // context, so building a Mesh has to work without one.
    RenderTestContext::SetUp();
    ground.color = {0.7f, 0.7f, 0.7f, 1.0f};
    ground.smoothness = 0.0f;
    ball.color = {0.9f, 0.1f, 0.1f, 1.0f};
    view.camera = CameraView::LookAt({0, 3, 8}, {0, 0.5f, 0}, 50.0f, kSize);
    view.environment.fog = false;
    view.light = DirectionalLightData{};
    // The way the light travels: down and away from the camera at z 8, so surfaces facing the
    // camera are lit.
    view.light->direction = {0.0f, -1.0f, -0.3f};
    view.items.push_back({plane.get(), &ground, glm::mat4(1.0f)});
  }
  void Draw(const QualityLevel& level) {
    renderer->SetQuality(level);
    renderer->BeginFrame(kSize);
    renderer->DrawView(view);
    // Pixel keeps the frame it read back for as long as this array is not empty. Without the
    // clear, a test that draws twice would sample its first frame again.
    pixels.clear();
  }
  // Samples whatever surface is seen at the projected point, so a ball's centre gives its near
  // side. The point must project inside the screen, because Pixel does no range check.
  glm::vec4 PixelAtWorld(glm::vec3 world) {
    const glm::vec3 s = view.camera.WorldToScreenPoint(world);
    return Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  std::shared_ptr<Mesh> plane = std::make_shared<Mesh>(MeshData::Plane(40, 40));
  std::shared_ptr<Mesh> sphere = Mesh::Primitive("sphere");
  std::shared_ptr<Mesh> box = Mesh::Primitive("box");
  Material ground;
  Material ball;
  ViewRequest view;
};

// The camera looks level, which puts the horizon at half height: row 89 is just above it, row 45
// half way up and row 2 near the top.
TEST_F(RendererTest, SkyIsAGradientFromHorizonToTop) {
  view.items.clear();
  view.camera = CameraView::LookAt({0, 1, 0}, {0, 1, -10}, 60.0f, kSize);
  view.environment.sunDisc = false;
  Draw(QualitySettings().levels()[0]);
  const glm::vec4 top = Pixel(160, 2);
  const glm::vec4 upper = Pixel(160, 45);
  const glm::vec4 horizon = Pixel(160, 89);
  EXPECT_GT(horizon.r, upper.r + 0.02f);
  EXPECT_GT(upper.r, top.r + 0.02f);
  EXPECT_GT(top.b, top.r + 0.2f);
  EXPECT_NEAR(Pixel(10, 45).r, Pixel(309, 45).r, 0.01f) << "the same both sides of the view";
}

// The sky's brightness changes with height, so centre and corner are each compared with themselves
// across two frames, not with each other.
TEST_F(RendererTest, VignetteDarkensOnlyTowardsTheCorners) {
  view.items.clear();
  view.camera = CameraView::LookAt({0, 1, 0}, {0, 1, -10}, 60.0f, kSize);
  view.environment.sunDisc = false;
  view.environment.vignette = 0.0f;
  Draw(QualitySettings().levels()[0]);
  const float centre = Luma(Pixel(160, 90));
  const float corner = Luma(Pixel(2, 177));
  view.environment.vignette = 0.5f;
  Draw(QualitySettings().levels()[0]);
  EXPECT_NEAR(Luma(Pixel(160, 90)), centre, 0.01f);
  EXPECT_LT(Luma(Pixel(2, 177)), corner - 0.1f);
}

// RendererTest already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would add a second Test base.
class RendererAtEveryQuality : public RendererTest, public ::testing::WithParamInterface<QualityLevel> {};

TEST_P(RendererAtEveryQuality, LitBallIsWhereTheCameraSays) {
  view.items.push_back({sphere.get(), &ball, At({1.0f, 0.5f, 0.0f})});
  Draw(GetParam());
  const glm::vec4 onBall = PixelAtWorld({1.0f, 0.5f, 0.0f});
  EXPECT_GT(onBall.r, 0.5f);
  EXPECT_LT(onBall.g, 0.3f);
  const glm::vec4 beside = PixelAtWorld({-1.5f, 0.0f, 0.0f});
  EXPECT_NEAR(beside.r, beside.g, 0.05f) << "grey ground where the ball is not";
  EXPECT_EQ(renderer->outputSize(), kSize) << "every level's output has the screen's size";
  // GL keeps an error until it is read, so one check at the end can catch a call made earlier in
  // the frame.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the frame made no GL error";
}

INSTANTIATE_TEST_SUITE_P(Levels, RendererAtEveryQuality, ::testing::ValuesIn(QualitySettings().levels()),
                         testing_support::ByName{});

TEST_F(RendererTest, ShadowedGroundIsDarkerThanLitGround) {
  view.items.push_back({box.get(), &ball, At({0.0f, 1.5f, 0.0f})});
  // The box's shadow falls along the light from its centre down to the ground.
  const glm::vec3 dir = glm::normalize(view.light->direction);
  // Stretches dir until it has dropped 1.5: (0, -1, -0.3) becomes (0, -1.5, -0.45), so the
  // shadow's centre is (0, 0, -0.45).
  const glm::vec3 shadowCentre = glm::vec3(0, 1.5f, 0) + dir * (1.5f / -dir.y);
  const glm::vec3 litGround(2.5f, 0.0f, 0.0f);
  struct Case {
    int level;
    bool shadows;
  };
  for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}}) {
    Draw(QualitySettings().levels()[static_cast<std::size_t>(c.level)]);
    const float shadowed = Luma(PixelAtWorld(shadowCentre));
    const float lit = Luma(PixelAtWorld(litGround));
    // Both points lie on the same grey ground, so a clear difference in brightness between them
    // comes from the shadow.
    if (c.shadows) {
      EXPECT_LT(shadowed, lit * 0.75f) << "level " << c.level;
    } else {
      EXPECT_NEAR(shadowed, lit, 0.02f) << "level " << c.level << " draws no shadows";
    }
  }
}

TEST_F(RendererTest, UnlitColourComesOutAsGiven) {
  Material flat;
  flat.unlit = true;
  flat.color = {0.5f, 0.25f, 1.0f, 1.0f};
  view.items.push_back({box.get(), &flat, At({0.0f, 0.5f, 0.0f})});
  Draw(QualitySettings().levels()[0]);
  // The camera looks at this very point, so the sample is the screen's centre, where the vignette
  // has next to no effect.
  const glm::vec4 c = PixelAtWorld({0.0f, 0.5f, 0.0f});
  EXPECT_NEAR(c.r, 0.5f, 0.02f);
  EXPECT_NEAR(c.g, 0.25f, 0.02f);
  EXPECT_NEAR(c.b, 1.0f, 0.02f);
}

TEST_F(RendererTest, SwappingAMaterialsTextureChangesTheNextFrame) {
  Material skin;
  skin.unlit = true;
  skin.texture = Texture::Solid({0.0f, 1.0f, 0.0f, 1.0f});
  view.items.push_back({box.get(), &skin, At({0.0f, 0.5f, 0.0f})});
  Draw(QualitySettings().levels()[0]);
  EXPECT_GT(PixelAtWorld({0.0f, 0.5f, 0.0f}).g, 0.9f);
  // The item holds a pointer to skin, so the new texture is picked up without touching the view's
  // items.
  skin.texture = Texture::Solid({0.0f, 0.0f, 1.0f, 1.0f});
  Draw(QualitySettings().levels()[0]);
  const glm::vec4 c = PixelAtWorld({0.0f, 0.5f, 0.0f});
  EXPECT_GT(c.b, 0.9f);
  EXPECT_LT(c.g, 0.1f);
}

TEST_F(RendererTest, ParticlesShowWhereTheyAre) {
  // The line of sight through this point goes on down to height 0 at (-2, 0, -6), so the frame
  // without the particle shows grey ground here.
  const glm::vec3 where(-1.0f, 1.5f, 1.0f);
  Draw(QualitySettings().levels()[0]);
  const glm::vec4 before = PixelAtWorld(where);
  view.particles.push_back({where, 0.6f, {1.0f, 0.9f, 0.0f, 1.0f}});
  Draw(QualitySettings().levels()[0]);
  const glm::vec4 after = PixelAtWorld(where);
  EXPECT_GT(after.r, before.r + 0.2f);
  EXPECT_LT(after.b, before.b - 0.2f);
}

TEST_F(RendererTest, GlowParticlesAddLightInsteadOfCovering) {
  const glm::vec3 where(-1.0f, 0.3f, 1.0f);  // in front of the grey ground
  Draw(QualitySettings().levels()[0]);
  // Hides the fixture's material of the same name: from here on, ground is the sampled colour.
  const glm::vec4 ground = PixelAtWorld(where);
  view.glowParticles.push_back({where, 0.8f, {0.5f, 0.0f, 0.0f, 1.0f}});
  Draw(QualitySettings().levels()[0]);
  const glm::vec4 lit = PixelAtWorld(where);
  EXPECT_GT(lit.r, ground.r + 0.2f);
  EXPECT_GE(lit.g, ground.g - 0.01f) << "adding red never takes green away";
  // The same colour is now drawn as a blended particle alone; a glow left in the list would add to
  // the sample.
  view.glowParticles.clear();
  view.particles.push_back({where, 0.8f, {0.5f, 0.0f, 0.0f, 1.0f}});
  Draw(QualitySettings().levels()[0]);
  EXPECT_LT(PixelAtWorld(where).g, ground.g - 0.2f) << "a blended particle covers the ground";
}

TEST_F(RendererTest, ScreenshotIsThePictureAsAPng) {
  view.items.push_back({sphere.get(), &ball, At({0.0f, 0.5f, 0.0f})});
  Draw(QualitySettings().levels()[2]);
  const auto path = std::filesystem::temp_directory_path() / "tumble-render-test" / "shot.png";
  // Removes a picture left by an earlier run, and its folder too, so SaveScreenshot has to create
  // the folder itself.
  std::filesystem::remove_all(path.parent_path());
  const Result<void> saved = renderer->SaveScreenshot(path);
  ASSERT_TRUE(saved) << saved.error();
  auto loaded = Texture::Load(path);
  ASSERT_TRUE(loaded) << loaded.error();
  const std::shared_ptr<Texture> png = loaded.value();
  EXPECT_EQ(png->width(), kSize.x);
  EXPECT_EQ(png->height(), kSize.y);
  const glm::vec3 s = view.camera.WorldToScreenPoint({0.0f, 0.5f, 0.0f});
  const glm::vec4 expected = Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  const glm::vec4 got = png->PixelAt(static_cast<int>(s.x), static_cast<int>(s.y));
  EXPECT_NEAR(got.r, expected.r, 1.0f / 255.0f);
  EXPECT_NEAR(got.g, expected.g, 1.0f / 255.0f);
  EXPECT_EQ(got.a, 1.0f);
  std::filesystem::remove_all(path.parent_path());
}

TEST_F(RendererTest, FarBallsUseTheCoarseMeshAndStayInPlace) {
  ASSERT_NE(sphere->lowDetail(), nullptr);
  view.environment.fog = false;
  // With 50 degrees over 180 rows, a metre seen from one metre away covers 90 / tan(25°), about
  // 193 pixels. The first ball gives 193 * 3 / 8 = 72, the second, 68 m from the camera in depth,
  // 193 / 68 = 2.8.
  struct Case {
    glm::vec3 where;
    float size;
    int triangles;
  };
  // On this 320x180 screen a 3 m ball 8 m away covers about 70 pixels; a 1 m ball 60 m away, 3.
  const Case cases[] = {{{0.0f, 1.5f, 0.0f}, 3.0f, sphere->triangleCount()},
                        {{-12.0f, 0.5f, -60.0f}, 1.0f, sphere->lowDetail()->triangleCount()}};
  for (const Case& c : cases) {
    // Also drops the ball of the case before, which would otherwise add to the triangle count.
    view.items.resize(1);  // the ground
    view.items.push_back({sphere.get(), &ball, At(c.where, glm::vec3(c.size))});
    Draw(QualitySettings().levels()[0]);
    EXPECT_EQ(renderer->stats().triangles, plane->triangleCount() + c.triangles);
    EXPECT_GT(PixelAtWorld(c.where).r, 0.5f);
  }
}

TEST_F(RendererTest, StatisticsCountDrawCalls) {
  view.items.push_back({sphere.get(), &ball, At({0.0f, 0.5f, 0.0f})});
  view.items.push_back({sphere.get(), &ball, At({0.0f, 0.5f, 500.0f})});  // behind the camera
  Draw(QualitySettings().levels()[0]);
  EXPECT_EQ(renderer->stats().drawCalls, 4) << "ground, ball, sky and the final pass; the ball out of view is skipped";
}

TEST_F(RendererTest, BatchedInstancesKeepTheirOwnPlaceAndMaterial) {
  Material blue;
  blue.color = {0.1f, 0.2f, 0.95f, 1.0f};
  const glm::vec3 places[] = {{-2.0f, 0.5f, 0.0f}, {0.0f, 0.5f, 0.0f}, {2.0f, 0.5f, 0.0f}};
  view.items.push_back({sphere.get(), &ball, At(places[0])});
  // The blue ball stands between the red ones in the list, so the expected count needs grouping by
  // mesh and material, not just joining neighbours.
  view.items.push_back({sphere.get(), &blue, At(places[1])});
  view.items.push_back({sphere.get(), &ball, At(places[2])});
  Draw(QualitySettings().levels()[0]);
  EXPECT_EQ(renderer->stats().drawCalls, 5) << "ground, the red pair in one call, the blue ball, sky, final pass";
  EXPECT_GT(PixelAtWorld(places[0]).r, 0.5f);
  EXPECT_GT(PixelAtWorld(places[1]).b, 0.5f);
  EXPECT_LT(PixelAtWorld(places[1]).r, 0.3f);
  EXPECT_GT(PixelAtWorld(places[2]).r, 0.5f);
}

}  // namespace
}  // namespace engine::test
