/*
 * Runs a single frame with a headless 640×360 render system and the UI subsystems on top, then
 * checks the layout through an element's centre and the drawing through the pixels of a
 * screenshot. The render system is added before the UI, and the screenshot is requested before the
 * step that produces it.
 */
#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSetup.h"
#include "support/EngineFixture.h"

namespace {

// The canvases ride on the drawing layer: its screen size drives the layout and its screenshots
// show the interface drawn over the frame.
class RenderSystemOverlayTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    engine::WindowSettings settings;
    settings.headless = true;
    settings.size = {640, 360};
    auto render = engine::RenderSystem::Create(settings);
    ASSERT_TRUE(render) << render.error();
    engine.AddSubsystem(std::move(render.value()));
    engine::RegisterUiComponents(engine.components());
    ui = &engine::AddUiSubsystems(engine);
  }
  void TearDown() override {
    engine.scenes().ResetActive("Empty");
    engine.ClearSubsystems();
  }
  engine::UiSystem* ui = nullptr;
};

TEST_F(RenderSystemOverlayTest, ScreenshotsShowTheCanvasAtTheWindowsScale) {
  engine::GameObject* canvas = scene().CreateObject("Hud");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* box = scene().CreateObject("Box", &canvas->transform());
  auto* rt = box->AddComponent<engine::RectTransform>();
  rt->SetSizeDelta({600.0f, 300.0f});  // a third of that on a 640×360 screen
  box->AddComponent<engine::Image>()->color = {1.0f, 0.0f, 0.0f, 1.0f};

  const std::filesystem::path shot = std::filesystem::temp_directory_path() / "tumble_ui_overlay.png";
  engine::FindSubsystem<engine::RenderSystem>()->RequestScreenshot(shot);
  Step();
  EXPECT_EQ(ui->screenSize(), glm::ivec2(640, 360));
  const auto centre = ui->ElementScreenCenter("Hud/Box");
  // Fatal because the optional is dereferenced next.
  ASSERT_TRUE(centre.has_value());
  EXPECT_NEAR(centre->x, 320.0f, 0.01f);
  EXPECT_NEAR(centre->y, 180.0f, 0.01f);

  int w = 0, h = 0, n = 0;
  // The last argument asks for four channels whatever the file holds, which the factor 4 in the
  // lookup below relies on.
  unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 4);
  ASSERT_NE(pixels, nullptr) << "no screenshot written";
  auto at = [&](int x, int y) { return pixels + (y * w + x) * 4; };
  EXPECT_EQ(w, 640);
  EXPECT_GT(at(320, 180)[0], 240);
  EXPECT_LT(at(320, 180)[1], 15);
  // The box reaches 100 px either side of x = 320, so 95 is just inside and 105 just outside,
  // clear of the edge itself.
  EXPECT_GT(at(320 + 95, 180)[0], 240) << "inside: the box is 200 px wide";
  // Comparing red with green, not red alone, allows for a bright but neutral background.
  EXPECT_LT(at(320 + 105, 180)[0] - at(320 + 105, 180)[1], 60) << "outside the box there is no red";
  stbi_image_free(pixels);
  std::filesystem::remove(shot);
}

}  // namespace
