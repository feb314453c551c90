/*
 * Renders engine UI offscreen in a headless window, reads the pixels back and judges them by
 * counting dark pixels, comparing frames byte for byte or limiting draw calls. SetUp creates the
 * window before a test builds its canvas; Draw then makes and clears a render target, has the UI
 * system draw into it and returns four bytes per pixel. Two of the tests also save what was drawn
 * as a PNG. The fixture owns the window and the latest target, and teardown lets go of the scene,
 * the subsystems, the target and the window in that order.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include "LanguageSamples.h"
#include "UiFixture.h"
#include "engine/core/Template.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"

namespace ui_test {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Transform;

// Draws the interface offscreen for real: a panel with the thirteen languages by their own names
// and a sentence in each, over a few of the generated icons. The picture is written to
// ui_language_panel.png in the working directory (build/<dir>/tests under ctest) to look at.
class OverlayPictureTest : public UiTest {
 protected:
  // A failed assertion leaves SetUp early with window still null. Googletest then skips the test
  // body but still runs TearDown, whose resets accept null pointers.
  void SetUp() override {
    engine::WindowSettings settings;
    settings.headless = true;
    settings.size = kSize;
    auto created = engine::Window::Create(settings);
    ASSERT_TRUE(created) << created.error();
    window = std::move(created.value());
  }
  void TearDown() override {
    engine.scenes().ResetActive("Empty");
    engine.ClearSubsystems();  // GL objects go while the context lives
    target.reset();
    window.reset();
  }

  // A failed load is not reported here: the image comes back with whatever sprite MakeImage left
  // on it.
  engine::Image* Picture(const std::string& name, GameObject* parent, const std::string& sprite, glm::vec2 at,
                         glm::vec2 size) {
    engine::Image* image = MakeImage(name, parent, at, size);
    auto loaded = engine.assets().Load<engine::Sprite>(sprite);
    if (loaded) image->sprite = loaded.value();
    return image;
  }
  engine::Text* Label(const std::string& name, GameObject* parent, const std::string& text, glm::vec2 at,
                      glm::vec2 size, int fontSize, engine::TextAnchor alignment) {
    engine::RectTransform* rt = MakeRect(name, parent, at, size);
    auto* label = rt->gameObject().AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = alignment;
    return label;
  }

  // Makes a new target on each call, so no pixel of an earlier frame can make two pictures compare
  // equal. drawCalls must not be null. At kSize the result is 1600 * 900 * 4 = 5,760,000 bytes.
  std::vector<std::uint8_t> Draw(int* drawCalls) {
    target = std::make_unique<engine::RenderTarget>();
    // The ASSERT macros return without a value and so cannot be used in a function with a result;
    // after a failure here the drawing goes on.
    EXPECT_TRUE(target->Ensure(kSize, 0));
    target->Bind();
    // This colour is dark, about 41, 56 and 84 out of 255, so any part of a label's rectangle that
    // the panel left uncovered would count as ink in the language test.
    glClearColor(0.16f, 0.22f, 0.33f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    *drawCalls = ui->DrawOverlay(kSize);
    glFinish();
    return target->ReadPixels();
  }

  // Window, target, overlay and pixel indexing share this size; y * kSize.x + x finds the right
  // pixel only while they agree.
  static constexpr glm::ivec2 kSize{1600, 900};
  // Declared before the target because members are destroyed in reverse order, which keeps the
  // window alive longer than the target even without TearDown.
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::RenderTarget> target;
};

TEST_F(OverlayPictureTest, ThirteenLanguagesDrawCrispAndShapedOnAPanel) {
  GameObject* canvas = MakeCanvas();
  engine::Image* panel = Picture("Panel", canvas, "ui/icons/panel", {0, -20}, {1820, 1000});
  panel->type = engine::ImageType::Sliced;
  GameObject* p = &panel->gameObject();
  Label("Title", p, "Languages · Языки · 言語 · भाषाएँ", {0, 445}, {1700, 70}, 48, engine::TextAnchor::MiddleCenter)
      ->color = glm::vec4(0.12f, 0.16f, 0.30f, 1.0f);

  // Icons along the top right: a heart, a ball, a lock, an hourglass filling radially, a bar half full.
  Picture("Heart", p, "ui/icons/heart", {-830, 445}, {64, 64});
  Picture("Ball", p, "ui/icons/ball_soccer", {-755, 445}, {64, 64});
  Picture("Lock", p, "ui/icons/lock", {755, 445}, {64, 64});
  // No fill method is set, so the default one applies, unlike the progress bar of the widget test,
  // which asks for Horizontal.
  engine::Image* timer = Picture("Hourglass", p, "ui/icons/disc", {830, 445}, {64, 64});
  timer->type = engine::ImageType::Filled;
  timer->fillAmount = 0.65f;
  timer->color = {0.95f, 0.70f, 0.24f, 1.0f};

  std::vector<engine::Text*> labels;
  for (std::size_t i = 0; i < kLanguageSamples.size(); ++i) {
    const auto& sample = kLanguageSamples[i];
    // The test goes by position, so moving the Arabic entry within kLanguageSamples means changing
    // this index too.
    const bool arabic = i == 4;  // the game hands labels Arabic reversed, in display order
    const std::string name = arabic ? GameDisplayForm(sample.name) : std::string(sample.name);
    const std::string sentence = arabic ? GameDisplayForm(sample.sentence) : std::string(sample.sentence);
    // Rows are 66 apart and stripes 62 tall, which leaves a gap of 4. Row 0 is centred at 370, row
    // 4 at 106 and row 12, the last, at -422.
    const float y = 370.0f - static_cast<float>(i) * 66.0f;
    engine::Image* stripe = MakeImage("Stripe", p, {0, y}, {1740, 62});
    // Odd rows are fully transparent and show the panel. Even rows come to about 230, 237 and 250
    // out of 255, far above the ink limit of 110, so a stripe is not mistaken for text.
    stripe->color = i % 2 ? glm::vec4(1, 1, 1, 0) : glm::vec4(0.90f, 0.93f, 0.98f, 1.0f);
    labels.push_back(Label("Name", p, name, {-650, y}, {400, 62}, 36, engine::TextAnchor::MiddleLeft));
    // The name covers x from -850 to -450 and the sentence from -430 to 850, so ink found in one
    // rectangle cannot belong to the other.
    labels.push_back(Label("Sentence", p, sentence, {210, y}, {1280, 62}, 36,
                           arabic ? engine::TextAnchor::MiddleRight : engine::TextAnchor::MiddleLeft));
  }

  int drawCalls = 0;
  const std::vector<std::uint8_t> pixels = Draw(&drawCalls);
  // Fatal on purpose of the code below: the PNG writer and the ink loop index the bytes by kSize
  // without another check.
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kSize.x * kSize.y * 4));
  ASSERT_EQ(stbi_write_png("ui_language_panel.png", kSize.x, kSize.y, 4, pixels.data(), kSize.x * 4), 1);

  // Every label fits on one line and put dark ink inside its own rectangle.
  for (engine::Text* label : labels) {
    EXPECT_EQ(label->lastLayout().lineCount, 1) << label->text;
    EXPECT_TRUE(label->lastLayout().fits) << label->text;
    // x and y hold a corner, z and w the width and height, in the same pixel grid as the picture
    // read back.
    const glm::vec4 b = label->GetComponent<RectTransform>()->screenBounds();
    int ink = 0;
    for (int y = static_cast<int>(b.y); y < static_cast<int>(b.y + b.w); ++y) {
      for (int x = static_cast<int>(b.x); x < static_cast<int>(b.x + b.z); ++x) {
        const std::uint8_t* px = &pixels[static_cast<std::size_t>((y * kSize.x + x) * 4)];
        // All three channels must be dark, which leaves out the pale stripes and the lighter
        // blended edges of glyphs.
        if (px[0] < 110 && px[1] < 110 && px[2] < 110) ++ink;
      }
    }
    EXPECT_GT(ink, 150) << "no visible text for " << label->text;
  }
  // The text shares one glyph page, the pictures their own: a handful of draws, not one per label.
  EXPECT_LE(drawCalls, 12);
}

// Places copies of the widget templates, puts some into a particular state, such as a disabled
// button and an open dropdown, and saves ui_widgets.png. The checks cover loading, writing the
// file and the number of draws; the look itself is left to the eye.
TEST_F(OverlayPictureTest, TheWidgetTemplatesDrawAsAConsistentSet) {
  GameObject* canvas = MakeCanvas();
  engine::Image* backdrop = MakeImage("Backdrop", canvas, {0, 0}, {0, 0});
  // The zero size given above is a placeholder, since stretching takes the size from the canvas.
  backdrop->GetComponent<RectTransform>()->StretchToParent();
  backdrop->color = {0.86f, 0.89f, 0.94f, 1.0f};
  // A template that does not load fails the test but gives null instead of ending it.
  auto place = [&](const std::string& name, glm::vec2 at) -> GameObject* {
    auto widget = engine.assets().Load<engine::Template>("ui/widgets/" + name);
    EXPECT_TRUE(widget.ok()) << (widget.ok() ? "" : widget.error());
    if (!widget.ok()) return nullptr;
    GameObject* copy = engine::Instantiate(*widget.value(), &canvas->transform());
    copy->GetComponent<RectTransform>()->SetAnchoredPosition(at);
    return copy;
  };
  GameObject* panel = place("panel", {0, 0});
  if (panel) panel->GetComponent<RectTransform>()->SetSizeDelta({1700, 940});
  GameObject* play = place("button", {-500, 300});
  if (play) play->transform().Find("Label")->gameObject().GetComponent<engine::Text>()->text = "Играть";
  GameObject* locked = place("button", {-100, 300});
  if (locked) {
    locked->transform().Find("Label")->gameObject().GetComponent<engine::Text>()->text = "Verrouillé";
    locked->GetComponent<engine::Button>()->interactable = false;
  }
  place("icon_button", {250, 300});
  place("toggle", {450, 300});
  place("slider", {-400, 100});
  GameObject* quality = place("dropdown", {350, 100});
  GameObject* scroll = place("scroll_view", {-350, -220});
  if (scroll) {
    scroll->GetComponent<RectTransform>()->SetSizeDelta({700, 400});
    Transform& content = scroll->transform().Find("Viewport/Content")->gameObject().transform();
    for (int i = 0; i < 8; ++i) {
      GameObject* row = place("label", {0, 0});
      // place parents its copy to the canvas, so a row has to be moved under the content
      // afterwards.
      row->transform().SetParent(&content, false);
      row->GetComponent<engine::Text>()->text = "Achievement " + std::to_string(i + 1) + " · 成就 · उपलब्धि";
    }
    auto* contentRect = content.gameObject().GetComponent<RectTransform>();
    // Eight rows of 88 make 704 units, taller than the view's 400, so there is content for the
    // clip to cut. The width stays as the template set it.
    contentRect->SetSizeDelta({contentRect->sizeDelta().x, 8 * 88.0f});
  }
  // A progress bar as the game's loading screen and achievement rows make one: a sliced track and
  // a horizontally filled bar over it.
  engine::Image* track = Picture("Track", canvas, "ui/icons/bar", {400, -220}, {500, 40});
  track->type = engine::ImageType::Sliced;
  track->color = {0.79f, 0.81f, 0.85f, 1.0f};
  engine::Image* progress = Picture("Progress", &track->gameObject(), "ui/icons/white", {0, 0}, {500, 40});
  progress->type = engine::ImageType::Filled;
  progress->fillMethod = engine::FillMethod::Horizontal;
  // The bar is as large as its track, so 0.6 fills 300 of the 500 units and leaves the rest of the
  // track visible.
  progress->fillAmount = 0.6f;
  progress->color = {0.24f, 0.55f, 0.88f, 1.0f};
  engine::Image* timer = Picture("Timer", canvas, "ui/icons/disc", {400, -320}, {100, 100});
  timer->type = engine::ImageType::Filled;
  timer->fillAmount = 0.3f;
  timer->color = {0.95f, 0.70f, 0.24f, 1.0f};
  Step();
  if (quality) {
    auto* dropdown = quality->GetComponent<engine::Dropdown>();
    dropdown->AddOptions({"Low", "Medium", "High", "Ultra"});
    dropdown->SetValue(2);
    dropdown->Show();
  }
  Step();

  int drawCalls = 0;
  const std::vector<std::uint8_t> pixels = Draw(&drawCalls);
  ASSERT_EQ(stbi_write_png("ui_widgets.png", kSize.x, kSize.y, 4, pixels.data(), kSize.x * 4), 1);
  EXPECT_LE(drawCalls, 6) << "pictures share an atlas page; only the scroll view's clip splits batches";
}

// A still frame draws from buffers uploaded for an earlier one; they must hold what the list holds
// now, frame after frame, and take up a change at once.
TEST_F(OverlayPictureTest, StillAndChangedFramesDrawWhatAFreshInterfaceWould) {
  GameObject* canvas = MakeCanvas("Hud");
  engine::Image* badge = Picture("Badge", canvas, "ui/icons/heart", {-300, 100}, {200, 200});
  Label("Score", canvas, "Score 120", {300, 100}, {400, 80}, 48, engine::TextAnchor::MiddleCenter);
  Step();
  // A UiSystem that has drawn nothing yet holds no earlier buffers, so its picture of the same
  // canvas is the reference. Size and clear colour must match those in Draw, as the comparison is
  // byte for byte.
  const auto freshPicture = [&] {
    engine::UiSystem fresh;
    fresh.AddCanvas(canvas->GetComponent<engine::Canvas>());
    target = std::make_unique<engine::RenderTarget>();
    EXPECT_TRUE(target->Ensure(kSize, 0));
    target->Bind();
    glClearColor(0.16f, 0.22f, 0.33f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    fresh.DrawOverlay(kSize);
    glFinish();
    return target->ReadPixels();
  };

  int drawCalls = 0;
  const std::vector<std::uint8_t> first = Draw(&drawCalls);
  EXPECT_EQ(Draw(&drawCalls), first) << "a still frame";
  badge->transform().SetLocalPosition({0.0f, -150.0f, 0.0f});
  const std::vector<std::uint8_t> moved = Draw(&drawCalls);
  // Without this check, a move that changed nothing on screen would let the comparison with the
  // fresh picture pass and prove nothing.
  EXPECT_NE(moved, first);
  EXPECT_EQ(moved, freshPicture());
  // The fresh system has drawn the same canvas and been destroyed by now, so this also shows that
  // the fixture's system is not disturbed by it.
  EXPECT_EQ(Draw(&drawCalls), moved) << "held still again";
}

}  // namespace
}  // namespace ui_test
