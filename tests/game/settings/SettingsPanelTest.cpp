/*
 * Loads the settings panel template into an otherwise bare scene, opens it and measures where its
 * parts land for several screen shapes and interface scales. The order matters: the screen size is
 * set before the panel is created, a frame runs before its logic is looked up, and two more run
 * between opening and measuring.
 */
#include "game/settings/SettingsPanelLogic.h"

#include <gtest/gtest.h>

#include <string>

#include "../gameplay/GameplayFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSetup.h"
#include "game/settings/InterfacePreferences.h"
#include "support/CaseNames.h"

namespace game {
namespace {

struct FitCase {
  const char* name;
  glm::ivec2 screen;
  float interfaceScale;
};

// The panel as shipped, on screens of every shape and at both ends of the interface scale: the
// whole window, with every row and the Close button, stays on the screen.
class SettingsPanelFitTest : public testing::GameplayTest, public ::testing::WithParamInterface<FitCase> {
 protected:
  SettingsPanelFitTest() {
    engine.assets().SetRoots({TUMBLE_GENERATED_ASSET_DIR, TUMBLE_SOURCE_ASSET_DIR});
    RegisterGame(engine);
    ui = &engine::AddUiSubsystems(engine);
  }
  // Empties the scene in the destructor body, while the engine that owns it is still alive.
  ~SettingsPanelFitTest() override { engine.scenes().ResetActive("Empty"); }

  engine::UiSystem* ui = nullptr;
};

TEST_P(SettingsPanelFitTest, TheOpenWindowStaysOnTheScreen) {
  ui->SetScreenSize(GetParam().screen);
  auto panel = engine.assets().Load<engine::Template>("templates/settings/panel");
  ASSERT_TRUE(panel.ok()) << panel.error();
  engine::GameObject* root = engine::Instantiate(*panel.value());
  Step();
  SettingsPanelLogic* logic = SettingsPanelLogic::Instance();
  ASSERT_NE(logic, nullptr);
  // Goes through the preference setter, so the table's scales must stay within its limits or they
  // would be clamped.
  InterfacePreferences::SetInterfaceScale(GetParam().interfaceScale);
  logic->Open();
  Step(2);
  ASSERT_TRUE(logic->isOpen());
  const glm::vec2 screen(GetParam().screen);
  for (const char* path : {"Panel/Window", "Panel/Window/Close", "Panel/Window/Rows/ColorBlind/Toggle",
                           "Panel/Window/Rows/Master/Slider"}) {
    SCOPED_TRACE(path);
    engine::Transform* t = root->transform().Find(path);
    // A missing path ends the whole test here, since the next line dereferences the pointer.
    ASSERT_NE(t, nullptr);
    // The bounds hold a corner in x and y and a size in z and w, so the far edges are x + z and y
    // + w.
    const glm::vec4 b = t->gameObject().GetComponent<engine::RectTransform>()->screenBounds();
    EXPECT_GE(b.x, 0.0f);
    EXPECT_GE(b.y, 0.0f);
    // Half a pixel of tolerance for rounding: on a 1280 wide screen an edge at 1280.5 still
    // passes. The near edges get none.
    EXPECT_LE(b.x + b.z, screen.x + 0.5f);
    EXPECT_LE(b.y + b.w, screen.y + 0.5f);
  }
  logic->Close();
  EXPECT_FALSE(logic->isOpen());
}

// ByName drops spaces and the percent sign, so the first case runs as Landscape1280x720At100.
INSTANTIATE_TEST_SUITE_P(Screens, SettingsPanelFitTest,
                         ::testing::Values(FitCase{"landscape 1280x720 at 100 %", {1280, 720}, 1.0f},
                                           FitCase{"landscape 1280x720 at 150 %", {1280, 720}, 1.5f},
                                           FitCase{"portrait 720x1280 at 150 %", {720, 1280}, 1.5f},
                                           FitCase{"wide 2560x1080 at 150 %", {2560, 1080}, 1.5f},
                                           FitCase{"square 800x800 at 80 %", {800, 800}, 0.8f}),
                         testing_support::ByName{});

}  // namespace
}  // namespace game
