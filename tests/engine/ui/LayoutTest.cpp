/*
 * Checks where layout puts elements on screen at various window sizes, interface scales and inside
 * layout groups, and how text and filled images fit their rectangles. Rectangles are given in
 * canvas units with y upwards, while the results are pixels from the top left with y downwards.
 * Tests set up the tree, then call Layout, or BuildDrawList where text or vertices are examined,
 * and compare with values worked out by hand. Where a test sets no screen size, the numbers assume
 * 1920 by 1080, whose centre is (960, 540).
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace ui_test {
namespace {

using engine::RectTransform;

// The four components are left, top, width and height in pixels; a failure names the component by
// its index.
void ExpectBounds(const RectTransform& rt, glm::vec4 expected, const char* what) {
  const glm::vec4 b = rt.screenBounds();
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(b[i], expected[i], 0.01f) << what << " component " << i;
}

TEST_F(UiTest, LayoutScalesFromTheReferenceResolutionAtEveryWindowSize) {
  engine::GameObject* canvas = MakeCanvas();
  // A 200×100 box in the bottom-right corner, 20 units in from both edges.
  RectTransform* corner = MakeRect("Corner", canvas, {-20.0f, 20.0f}, {200.0f, 100.0f});
  corner->SetAnchors({1.0f, 0.0f});
  corner->SetPivot({1.0f, 0.0f});
  // A bar stretched across the top with 10 units of margin left and right, 60 units tall.
  RectTransform* bar = MakeRect("Bar", canvas, {0.0f, 0.0f}, {-20.0f, 60.0f});
  bar->SetAnchorMin({0.0f, 1.0f});
  bar->SetAnchorMax({1.0f, 1.0f});
  bar->SetPivot({0.5f, 1.0f});

  struct Case {
    glm::ivec2 screen;
    float scale;  // halfway between width and height matching, on a log scale
  };
  // At 1000 by 1000 the ratios are about 0.521 and 0.926, and the square root of their product
  // gives about 0.694. The first two sizes have the reference's shape, so both ratios agree.
  const Case cases[] = {
      {{1920, 1080}, 1.0f}, {{1280, 720}, 2.0f / 3.0f}, {{1000, 1000}, std::sqrt((1000.0f / 1920) * (1000.0f / 1080))}};
  for (const auto& c : cases) {
    ui->SetScreenSize(c.screen);
    ui->Layout();
    const float s = c.scale;
    EXPECT_NEAR(canvas->GetComponent<engine::Canvas>()->scaleFactor(), s, 1e-4f);
    const glm::vec2 w(c.screen);
    // The box's left edge is its 200 width plus the 20 margin from the right. At 1280 by 720 that
    // is 1280 - 220 * 2/3, about 1133.3, and the top is 720 - 120 * 2/3 = 640.
    ExpectBounds(*corner, {w.x - 220.0f * s, w.y - 120.0f * s, 200.0f * s, 100.0f * s}, "corner");
    // The bar's size of -20 is relative to the canvas width, so it is the full window less 10
    // scaled units on each side; its height scales alone.
    ExpectBounds(*bar, {10.0f * s, 0.0f, w.x - 20.0f * s, 60.0f * s}, "bar");
  }
}

TEST_F(UiTest, TheInterfaceScaleGrowsEveryCanvasAroundItsAnchors) {
  engine::GameObject* hud = MakeCanvas("Hud");
  RectTransform* corner = MakeRect("Corner", hud, {-20.0f, 20.0f}, {200.0f, 100.0f});
  corner->SetAnchors({1.0f, 0.0f});
  corner->SetPivot({1.0f, 0.0f});
  engine::GameObject* popup = MakeCanvas("Popup");
  popup->GetComponent<engine::Canvas>()->sortingOrder = 600;
  RectTransform* middle = MakeRect("Middle", popup, {0.0f, 0.0f}, {400.0f, 300.0f});
  ui->SetScreenSize({1280, 720});
  EXPECT_FLOAT_EQ(ui->interfaceScale(), 1.0f);
  ASSERT_TRUE(ui->SetInterfaceScale(1.5f));
  ui->Layout();
  // The window's own factor of 2/3 times the interface scale of 1.5 makes 1, so on this screen the
  // elements come out at their designed size in pixels.
  const float s = 2.0f / 3.0f * 1.5f;
  EXPECT_NEAR(hud->GetComponent<engine::Canvas>()->scaleFactor(), s, 1e-4f);
  EXPECT_NEAR(popup->GetComponent<engine::Canvas>()->scaleFactor(), s, 1e-4f);
  ExpectBounds(*corner, {1280.0f - 220.0f * s, 720.0f - 120.0f * s, 200.0f * s, 100.0f * s}, "still in its corner");
  ExpectBounds(*middle, {640.0f - 200.0f * s, 360.0f - 150.0f * s, 400.0f * s, 300.0f * s}, "still centred");

  // A canvas that needs 900 units of height grows only to 1080 / 900 = 1.2 of its size here; one
  // that needs more than the screen has stays at its designed size rather than shrinking.
  engine::GameObject* crowded = MakeCanvas("Crowded");
  crowded->GetComponent<engine::Canvas>()->minimumSize = {0.0f, 900.0f};
  engine::GameObject* tall = MakeCanvas("Tall");
  tall->GetComponent<engine::Canvas>()->minimumSize = {0.0f, 2000.0f};
  ui->Layout();
  // The limit is what fits: 720 pixels / 900 units = 0.8, which is 2/3 * 1.2 and less than the 1.0
  // asked for.
  EXPECT_NEAR(crowded->GetComponent<engine::Canvas>()->scaleFactor(), 2.0f / 3.0f * 1.2f, 1e-4f);
  // Fitting 2000 units would need 0.36, below the plain window factor of 2/3, so the canvas keeps
  // 2/3.
  EXPECT_NEAR(tall->GetComponent<engine::Canvas>()->scaleFactor(), 2.0f / 3.0f, 1e-4f);
  EXPECT_NEAR(hud->GetComponent<engine::Canvas>()->scaleFactor(), s, 1e-4f) << "the others keep the whole factor";

  engine::LogCapture log;
  // Zero, negative and non-finite factors are turned down. Each refusal logs one warning and
  // leaves the earlier 1.5 in force.
  for (float refused : {0.0f, -1.0f, NAN, INFINITY}) EXPECT_FALSE(ui->SetInterfaceScale(refused)) << refused;
  EXPECT_FLOAT_EQ(ui->interfaceScale(), 1.5f);
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 4u);
}

TEST_F(UiTest, AShrinkingLabelFitsItsButtonWhereAPlainOneRunsPastIt) {
  engine::GameObject* canvas = MakeCanvas();
  RectTransform* button = MakeRect("Button", canvas, {0.0f, 0.0f}, {300.0f, 80.0f});
  // Two labels alike except for shrinkToFit, so a difference between them can only come from that
  // setting.
  engine::Text* labels[2];
  for (int i = 0; i < 2; ++i) {
    RectTransform* rect = MakeRect(i == 0 ? "Plain" : "Shrinking", &button->gameObject(), {0.0f, 0.0f}, {0.0f, 0.0f});
    rect->StretchToParent();
    labels[i] = rect->gameObject().AddComponent<engine::Text>();
    labels[i]->text = "Donaudampfschifffahrtsgesellschaft";
    labels[i]->fontSize = 40;
    labels[i]->alignment = engine::TextAnchor::MiddleCenter;
    labels[i]->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  }
  labels[1]->shrinkToFit = true;
  ui->SetScreenSize({1280, 720});  // two thirds of a pixel per canvas unit
  // The text layouts read below come from building the draw list, so it has to be built first, and
  // again after the text changes.
  ui->BuildDrawList();
  // 40 units * 2/3 = 26.7, rounded to 27 pixels; the button's 300 units come to 200 pixels in the
  // same way.
  EXPECT_EQ(labels[0]->lastLayout().pixelSize, 27);
  EXPECT_GT(labels[0]->lastLayout().extent.x, 200.0f) << "a plain label runs past the button";
  EXPECT_LT(labels[1]->lastLayout().pixelSize, 27);
  EXPECT_LE(labels[1]->lastLayout().extent.x, 200.0f) << "the button is 200 pixels wide on this screen";
  labels[1]->text = "Start";
  ui->BuildDrawList();
  EXPECT_EQ(labels[1]->lastLayout().pixelSize, 27) << "a short text keeps the font size";
}

TEST_F(UiTest, TransformScaleAndOffsetApplyAroundThePivot) {
  engine::GameObject* canvas = MakeCanvas();
  RectTransform* box = MakeRect("Box", canvas, {0.0f, 0.0f}, {100.0f, 100.0f});
  box->transform().SetLocalScale({2.0f, 2.0f, 1.0f});
  box->transform().SetLocalPosition({50.0f, 0.0f, 0.0f});
  ui->Layout();
  // The pivot is the box's centre: it moves 50 to the right, unscaled, and the doubled size
  // spreads 100 to each side of it, giving a left edge of 910.
  ExpectBounds(*box, {960.0f + 50.0f - 100.0f, 540.0f - 100.0f, 200.0f, 200.0f}, "scaled box");
}

TEST_F(UiTest, VerticalLayoutStacksChildrenFromTheTop) {
  engine::GameObject* canvas = MakeCanvas();
  RectTransform* list = MakeRect("List", canvas, {0.0f, 0.0f}, {400.0f, 600.0f});
  auto* group = list->gameObject().AddComponent<engine::VerticalLayoutGroup>();
  group->SetSpacing(10.0f);
  group->SetPadding({.left = 20.0f, .right = 20.0f, .top = 5.0f});
  std::vector<RectTransform*> rows;
  // The row width of 50 is overridden by the group: 400 less 20 of padding on each side leaves
  // 360. The heights are kept.
  for (float h : {80.0f, 80.0f, 100.0f}) rows.push_back(MakeRect("Row", &list->gameObject(), {0, 0}, {50.0f, h}));
  rows[1]->gameObject().SetActive(false);  // inactive children take no space
  ui->Layout();
  ui->Layout();  // children placed in the first pass are laid out from their new values
  const float top = 540.0f - 300.0f;
  ExpectBounds(*rows[0], {960.0f - 180.0f, top + 5.0f, 360.0f, 80.0f}, "first row");
  // The hidden row takes neither its height nor a second gap, so the third starts at 240 + 5 + 80
  // + 10 = 335.
  ExpectBounds(*rows[2], {960.0f - 180.0f, top + 5.0f + 80.0f + 10.0f, 360.0f, 100.0f}, "third row");
}

TEST_F(UiTest, GridLayoutFillsRowsWithAsManyColumnsAsFit) {
  engine::GameObject* canvas = MakeCanvas();
  RectTransform* grid = MakeRect("Grid", canvas, {0.0f, 0.0f}, {340.0f, 400.0f});
  auto* group = grid->gameObject().AddComponent<engine::GridLayoutGroup>();
  group->SetCellSize({100.0f, 50.0f});
  group->SetSpacing({10.0f, 20.0f});
  std::vector<RectTransform*> cells;
  // The size of 1 by 1 is a dummy; the group gives each cell its own cell size.
  for (int i = 0; i < 5; ++i) cells.push_back(MakeRect("Cell", &grid->gameObject(), {0, 0}, {1, 1}));
  ui->Layout();
  // Four columns would need 4 * 100 + 3 * 10 = 430 units.
  EXPECT_EQ(group->ColumnsFor(5, 340.0f), 3);  // 3 × 100 + 2 × 10 = 320 fits in 340; 4 would not
  const glm::vec2 origin(960.0f - 170.0f, 540.0f - 200.0f);
  ExpectBounds(*cells[0], {origin.x, origin.y, 100.0f, 50.0f}, "cell 0");
  ExpectBounds(*cells[2], {origin.x + 220.0f, origin.y, 100.0f, 50.0f}, "cell 2");
  // Index 4 with three columns is row 1, column 1: one step of 100 + 10 to the right and one of 50
  // + 20 down.
  ExpectBounds(*cells[4], {origin.x + 110.0f, origin.y + 70.0f, 100.0f, 50.0f}, "cell 4");
}

TEST_F(UiTest, AFilledImageDrawsOnlyItsShareOnScreen) {
  engine::GameObject* canvas = MakeCanvas();
  engine::Image* image = MakeImage("Timer", canvas, {0, 0}, {200, 200});
  image->type = engine::ImageType::Filled;
  image->fillAmount = 0.25f;  // radial from the bottom, clockwise: the lower-left quarter
  const engine::UiDrawList& list = ui->BuildDrawList();
  // Tells whether a point lies in any triangle of the draw list, so the test does not depend on
  // how the image is cut up.
  auto covered = [&](glm::vec2 p) {
    const auto& v = list.vertices();
    const auto& idx = list.indices();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
      const glm::vec2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
      auto side = [](glm::vec2 p0, glm::vec2 p1, glm::vec2 q) {
        // The sign of this cross product says on which side of the line from p0 to p1 the point q
        // lies.
        return (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x);
      };
      const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
      // A point is outside when it has edges on both sides of it. Testing for mixed signs works
      // for either winding, and a point on an edge counts as covered.
      if (!((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0))) return true;
    }
    return false;
  };
  EXPECT_TRUE(covered(Screen({-50, -50})));
  // The lower-right and upper-left quarters must both stay empty, which rules out a fill that
  // starts at another side or turns the other way.
  EXPECT_FALSE(covered(Screen({50, -50})));
  EXPECT_FALSE(covered(Screen({-50, 50})));
}

TEST_F(UiTest, PressPathGivesTheCentreOfActiveElementsOnly) {
  engine::GameObject* canvas = MakeCanvas("Hud");
  RectTransform* button = MakeRect("Restart", canvas, {100.0f, -50.0f}, {80.0f, 40.0f});
  const auto centre = ui->ElementScreenCenter("Hud/Restart");
  ASSERT_TRUE(centre.has_value());
  // Canvas (100, -50) is 100 right of and 50 below the centre: (960 + 100, 540 + 50).
  EXPECT_NEAR(centre->x, 1060.0f, 0.01f);
  EXPECT_NEAR(centre->y, 590.0f, 0.01f);
  // A point by shares of the size, from the left and from the top: here the left end's middle
  // and the bottom-right corner.
  const auto leftEnd = ui->ElementScreenPoint("Hud/Restart", {0.0f, 0.5f});
  ASSERT_TRUE(leftEnd.has_value());
  // Half the width of 80 to the left of the centre: 1060 - 40. The share of 0.5 keeps y at the
  // middle.
  EXPECT_NEAR(leftEnd->x, 1020.0f, 0.01f);
  EXPECT_NEAR(leftEnd->y, 590.0f, 0.01f);
  const auto corner = ui->ElementScreenPoint("Hud/Restart", {1.0f, 1.0f});
  // Shares of 1 give the far corner: 1060 + 40 and 590 + 20, since y runs downwards here.
  EXPECT_NEAR(corner->x, 1100.0f, 0.01f);
  EXPECT_NEAR(corner->y, 610.0f, 0.01f);
  EXPECT_FALSE(ui->ElementScreenCenter("Hud/Missing").has_value());
  button->gameObject().SetActive(false);
  // An inactive element gives no position, just like the unknown path above.
  EXPECT_FALSE(ui->ElementScreenCenter("Hud/Restart").has_value());
}

}  // namespace
}  // namespace ui_test
