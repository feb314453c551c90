#include "engine/render/Renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTestContext.h"

namespace engine::test {
namespace {

using RendererTest = RenderTestContext;

QualityLevel Level(int shadowResolution, int antiAliasing, float scale) {
  return {.name = "test", .shadowResolution = shadowResolution, .shadowDistance = 30.0f,
          .antiAliasing = antiAliasing, .resolutionScale = scale, .particleScale = 1.0f};
}

TEST_F(RendererTest, SkyIsAGradientFromHorizonToTop) {
  renderer->SetQuality(Level(0, 0, 1.0f));
  renderer->BeginFrame({320, 180});
  ViewRequest view;
  view.camera = CameraView::LookAt({0, 1, 0}, {0, 1, -10}, 60.0f, {320, 180});
  view.light = DirectionalLightData{};
  view.environment.sunDisc = false;
  renderer->DrawView(view);
  const glm::vec4 top = Pixel(160, 2);
  const glm::vec4 upper = Pixel(160, 45);
  const glm::vec4 horizon = Pixel(160, 89);
  // Blue grows towards the top and the horizon is brighter: a gradient, not one flat colour.
  EXPECT_GT(horizon.r, upper.r + 0.02f);
  EXPECT_GT(upper.r, top.r + 0.02f);
  EXPECT_GT(top.b, top.r + 0.2f);
}

}  // namespace
}  // namespace engine::test
