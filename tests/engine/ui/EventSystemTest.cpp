/*
 * Checks how pointer input reaches interface elements: hit order, bubbling, clicks, touches,
 * dragging, the wheel, clipping and group settings. The tests share the UiTest fixture, which
 * builds canvases and images, queues mouse or touch input and steps the engine. Positions are
 * canvas units measured from the centre with y upwards, and Screen turns them into the pixels that
 * the input and raycast calls take. A typical test builds a small tree, sends input, then compares
 * recorded callbacks or widget state. ScrollTest adds a ready-made scrolling list for the tests
 * that need one.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace ui_test {
namespace {

using engine::Button;
using engine::GameObject;

/// Counts every pointer callback it gets, by name.
class PointerRecorder : public engine::Component,
                        public engine::PointerEnterHandler,
                        public engine::PointerExitHandler,
                        public engine::PointerDownHandler,
                        public engine::PointerUpHandler,
                        public engine::PointerClickHandler {
  TUMBLE_COMPONENT(PointerRecorder)
  std::vector<std::string> calls;
  // The five callbacks append to one list, so a test can check their order and not just how often
  // each came.
  void OnPointerEnter(engine::PointerEventData&) override { calls.push_back("enter"); }
  void OnPointerExit(engine::PointerEventData&) override { calls.push_back("exit"); }
  void OnPointerDown(engine::PointerEventData&) override { calls.push_back("down"); }
  void OnPointerUp(engine::PointerEventData&) override { calls.push_back("up"); }
  void OnPointerClick(engine::PointerEventData&) override { calls.push_back("click"); }
};

// Front spans x from -50 to 150 and Back from -200 to 200. So x = 100 lies in both, x = -150 in
// Back alone and x = 300 in neither.
TEST_F(UiTest, TheTopMostTargetTakesThePointerAndNonTargetsLetItThrough) {
  GameObject* canvas = MakeCanvas();
  engine::Image* back = MakeImage("Back", canvas, {0, 0}, {400, 400});
  engine::Image* front = MakeImage("Front", canvas, {50, 0}, {200, 200});  // later sibling: on top
  engine::Image* overlay = MakeImage("Overlay", canvas, {0, 0}, {400, 400});
  // Overlay is the last sibling and covers the whole of Back, so as a target it would head the hit
  // lists of the first two cases.
  overlay->raycastTarget = false;

  struct Case {
    glm::vec2 at;
    std::vector<std::string> hits;  // top-most first
  };
  const Case cases[] = {
      {Screen({100, 0}), {"Front", "Back"}},
      {Screen({-150, 0}), {"Back"}},
      {Screen({300, 0}), {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> names;
    for (const auto& hit : ui->RaycastAll(c.at)) names.push_back(hit.object->name());
    EXPECT_EQ(names, c.hits) << "at " << c.at.x << "," << c.at.y;
    EXPECT_EQ(events->IsPointerOverInterface(c.at), !c.hits.empty());
  }
  // Switched off, the front image stops taking the pointer; an inactive one too.
  front->SetEnabled(false);
  // The same point now falls through to Back, the next image below it.
  EXPECT_EQ(ui->RaycastTop(Screen({100, 0})), &back->gameObject());
  back->gameObject().SetActive(false);
  // Overlay is still active here, but as a non-target it leaves the raycast with no result.
  EXPECT_EQ(ui->RaycastTop(Screen({100, 0})), nullptr);
}

// The label is a child that covers the button's whole 300 by 100 rectangle, while the Button sits
// on the parent. The click must climb to it and count once.
TEST_F(UiTest, ClicksBubbleFromALabelToItsButton) {
  GameObject* canvas = MakeCanvas();
  engine::Image* image = MakeImage("Play", canvas, {0, 0}, {300, 100});
  auto* button = image->gameObject().AddComponent<Button>();
  int clicks = 0;
  // The callback refers to a local variable, so it may run only while this test body does.
  button->onClick.Add(this, [&] { ++clicks; });
  auto* label = MakeRect("Label", &image->gameObject(), {0, 0}, {300, 100})->gameObject().AddComponent<engine::Text>();
  label->text = "Play";
  Click(Screen({0, 0}));
  EXPECT_EQ(clicks, 1);
  // The button reaches 150 units to each side, so 400 is well clear of it.
  Click(Screen({400, 0}));  // outside
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, AClickOnANonInteractableButtonDoesNothing) {
  GameObject* canvas = MakeCanvas();
  engine::Image* image = MakeImage("Locked", canvas, {0, 0}, {300, 100});
  auto* button = image->gameObject().AddComponent<Button>();
  int clicks = 0;
  button->onClick.Add(this, [&] { ++clicks; });
  button->interactable = false;
  Click(Screen({0, 0}));
  EXPECT_EQ(clicks, 0);
  // The tint is compared after a further step, so the disabled colour has to be in place by then,
  // not at the moment the flag is set.
  Step();
  EXPECT_EQ(image->tint(), button->disabledColor);
  button->interactable = true;
  Click(Screen({0, 0}));
  EXPECT_EQ(clicks, 1);
}

// A spans x from -250 to -150 and B from 150 to 250. The release over B still goes to A, which
// took the press, and A sees its exit first. B gets the enter alone, and neither gets a click.
TEST_F(UiTest, ReleasingOverAnotherObjectIsNoClick) {
  GameObject* canvas = MakeCanvas();
  auto* a = MakeImage("A", canvas, {-200, 0}, {100, 100})->gameObject().AddComponent<PointerRecorder>();
  auto* b = MakeImage("B", canvas, {200, 0}, {100, 100})->gameObject().AddComponent<PointerRecorder>();
  MouseDown(Screen({-200, 0}));
  MouseUp(Screen({200, 0}));
  EXPECT_EQ(a->calls, (std::vector<std::string>{"enter", "down", "exit", "up"}));
  EXPECT_EQ(b->calls, (std::vector<std::string>{"enter"}));
}

TEST_F(UiTest, AFullScreenRaycastTargetBlocksEverythingBelowIt) {
  GameObject* canvas = MakeCanvas();
  auto* button = MakeImage("Button", canvas, {0, 0}, {300, 100})->gameObject().AddComponent<Button>();
  int clicks = 0;
  button->onClick.Add(this, [&] { ++clicks; });
  // A loading screen on a canvas of its own, sorted above, with a clear background.
  GameObject* loading = MakeCanvas("Loading");
  loading->GetComponent<engine::Canvas>()->sortingOrder = 10;
  engine::Image* background = MakeImage("Background", loading, {0, 0}, {0, 0});
  // The image is made with no size of its own and takes the canvas's full size by stretching.
  background->GetComponent<engine::RectTransform>()->StretchToParent();
  // Zero alpha makes the image invisible, yet it must still take the pointer: blocking depends on
  // raycastTarget, not on what is drawn.
  background->color = glm::vec4(0.0f);
  Click(Screen({0, 0}));
  EXPECT_EQ(clicks, 0);
  // This point is inside the canvas, whose half size is 960 by 540, but far from the 300 by 100
  // button, so the background alone can answer for it.
  EXPECT_TRUE(events->IsPointerOverInterface(Screen({900, 500})));
  // With the flag off, the same click passes through the upper canvas to the button below.
  background->raycastTarget = false;
  Click(Screen({0, 0}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ATapInTouchModeClicksAndReportsThePointerOverTheInterface) {
  engine.input().SetMouseActsAsTouch(true);
  GameObject* canvas = MakeCanvas();
  auto* button = MakeImage("Button", canvas, {0, 0}, {300, 100})->gameObject().AddComponent<Button>();
  int clicks = 0;
  button->onClick.Add(this, [&] { ++clicks; });
  engine.input().QueueTouch(3, engine::TouchPhase::Began, Screen({10, 10}));
  // Stepping between Began and Ended handles the press and the release in separate frames, and
  // lets the test look while the finger is still down.
  Step();
  EXPECT_TRUE(events->IsPointerOverGameObject(3));
  // The query goes by touch id: 3 is down over the button, and 4 was never queued.
  EXPECT_FALSE(events->IsPointerOverGameObject(4));
  engine.input().QueueTouch(3, engine::TouchPhase::Ended, Screen({10, 10}));
  Step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ToggleFlipsOnClickAndShowsItsMarkOnlyWhenOn) {
  GameObject* canvas = MakeCanvas();
  engine::Image* box = MakeImage("Toggle", canvas, {0, 0}, {100, 100});
  engine::Image* mark = MakeImage("Check", &box->gameObject(), {0, 0}, {80, 80});
  // The mark lies over the middle of the box; as a non-target it leaves the pointer to the box,
  // which holds the Toggle.
  mark->raycastTarget = false;
  auto* toggle = box->gameObject().AddComponent<engine::Toggle>();
  toggle->graphic = mark;
  std::vector<bool> changes;
  toggle->onValueChanged.Add(this, [&](bool on) { changes.push_back(on); });
  Step();
  // Nothing has set the value yet, so a visible mark shows that a toggle starts switched on.
  EXPECT_TRUE(mark->enabled());
  Click(Screen({0, 0}));
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(mark->enabled());
  // The click above already turned it off. The list at the end therefore holds false from the
  // first click and true from the second, with nothing in between.
  toggle->SetIsOn(false);  // no change: no notification
  Click(Screen({0, 0}));
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST_F(UiTest, DropdownRaisesValueChangedOnlyWhenTheIndexChanges) {
  GameObject* canvas = MakeCanvas();
  engine::Image* image = MakeImage("Language", canvas, {0, 300}, {400, 80});
  auto* caption =
      MakeRect("Caption", &image->gameObject(), {0, 0}, {400, 80})->gameObject().AddComponent<engine::Text>();
  auto* dropdown = image->gameObject().AddComponent<engine::Dropdown>();
  dropdown->captionText = caption;
  std::vector<int> changes;
  dropdown->onValueChanged.Add(this, [&](int v) { changes.push_back(v); });

  dropdown->ClearOptions();
  dropdown->SetValue(0);  // empty: nothing
  dropdown->AddOptions({"English", "Русский", "Español"});
  dropdown->SetValue(0);  // the same index: nothing
  EXPECT_TRUE(changes.empty());
  // The caption is filled in from option 0 even though the index never changed and no notification
  // went out.
  EXPECT_EQ(caption->text, "English");
  dropdown->SetValue(7);  // clamped to the last option
  EXPECT_EQ(dropdown->value(), 2);
  // The value is 2 already after the clamp from 7, so this adds no second entry to the list.
  dropdown->SetValue(2);
  dropdown->ClearOptions();  // back to 0 without a notification
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_EQ(caption->text, "");
  EXPECT_EQ(changes, (std::vector<int>{2}));

  // Through the pointer: open, choose the second item, the list closes.
  dropdown->AddOptions({"English", "Русский", "Español"});
  // Drops the 2 recorded above, so the pointer part starts from an empty list with index 0
  // selected.
  changes.clear();
  Click(Screen({0, 300}));
  ASSERT_TRUE(dropdown->IsExpanded());
  // Fatal on failure, because items()[1] is read below and would be out of range in a shorter
  // list.
  ASSERT_EQ(dropdown->items().size(), 3u);
  // The list has just opened; a step lets its items be laid out before a screen position is read
  // from one.
  Step();
  const glm::vec2 second = dropdown->items()[1]->GetComponent<engine::RectTransform>()->screenCenter();
  Click(second);
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(changes, (std::vector<int>{1}));
  EXPECT_EQ(caption->text, "Русский");
  // Choosing the item already selected changes nothing; a click beside the list just closes it.
  Click(Screen({0, 300}));
  Step();
  Click(dropdown->items()[1]->GetComponent<engine::RectTransform>()->screenCenter());
  Click(Screen({0, 300}));
  Step();
  // This is still on the canvas, which reaches 960 by 540 units from its centre, but away from the
  // open list.
  Click(Screen({-900, -500}));
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(changes, (std::vector<int>{1}));
}

// The track spans x from -500 to 500, so a press at -250 gives (-250 + 500) / 1000 = 0.25, and 250
// gives 0.75.
TEST_F(UiTest, SliderFollowsAPressAndADrag) {
  GameObject* canvas = MakeCanvas();
  engine::Image* track = MakeImage("Volume", canvas, {0, 0}, {1000, 40});
  engine::RectTransform* fill = MakeRect("Fill", &track->gameObject(), {0, 0}, {0, 0});
  fill->StretchToParent();
  auto* slider = track->gameObject().AddComponent<engine::Slider>();
  slider->fillRect = fill;
  std::vector<float> values;
  slider->onValueChanged.Add(this, [&](float v) { values.push_back(v); });
  Step();

  MouseDown(Screen({-250, 0}));  // a quarter along
  EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
  MouseMove(Screen({250, 5}));  // dragged to three quarters
  EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
  // At 900 the pointer has left the track, but the drag goes on: the raw share would be 1.4 and is
  // held at 1.
  MouseMove(Screen({900, 0}));  // past the end: clamped
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  MouseUp(Screen({900, 0}));
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 1.0f);
  // One notification for the press and one for each of the two moves; the release at the same
  // place adds none.
  EXPECT_EQ(values.size(), 3u);

  slider->wholeNumbers = true;
  slider->maxValue = 10.0f;
  // Whole numbers turn 3.4 into 3, and the fill's right anchor follows the share of the range: 3 /
  // 10 = 0.3.
  slider->SetValue(3.4f);
  EXPECT_FLOAT_EQ(slider->value(), 3.0f);
  EXPECT_NEAR(fill->anchorMax().x, 0.3f, 1e-5f);
}

// A 400 by 300 viewport over content 1000 units tall, which leaves 1000 - 300 = 700 units to
// scroll, with one button row at the top of the content.
class ScrollTest : public UiTest {
 protected:
  // The tree is built in the constructor, so it relies on UiTest's own constructor having prepared
  // all that MakeCanvas and Step use.
  ScrollTest() {
    GameObject* canvas = MakeCanvas();
    view = MakeImage("Scroll", canvas, {0, 0}, {400, 300})->GetComponent<engine::RectTransform>();
    // The x anchors set below run from 0 to 1, so the width of 0 is added to the parent's 400; the
    // height of 1000 is absolute.
    content = MakeRect("Content", &view->gameObject(), {0, 0}, {0, 1000});
    content->SetAnchorMin({0.0f, 1.0f});
    content->SetAnchorMax({1.0f, 1.0f});
    // With anchors and pivot at the top edge, anchoredPosition.y is 0 when the content's top meets
    // the view's, and grows as the content moves up.
    content->SetPivot({0.5f, 1.0f});
    scroll = view->gameObject().AddComponent<engine::ScrollRect>();
    scroll->content = content;
    // Without inertia the content stays where the drag left it, so positions can be checked
    // exactly after the release.
    scroll->inertia = false;
    button = MakeImage("Row", &content->gameObject(), {0, -50}, {400, 100})->gameObject().AddComponent<Button>();
    // Anchored to the content's top centre, the 100 unit row hangs centred 50 below the top. At
    // rest it covers canvas y from 50 to 150.
    button->GetComponent<engine::RectTransform>()->SetAnchors({0.5f, 1.0f});
    button->onClick.Add(this, [this] { ++clicks; });
    Step();
  }
  engine::RectTransform* view = nullptr;
  engine::RectTransform* content = nullptr;
  engine::ScrollRect* scroll = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(ScrollTest, DraggingMovesTheContentWithinItsBoundsAndTakesNoClick) {
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
  // The press lands on the row's button, so the same gesture could be taken for a click or a drag.
  MouseDown(Screen({0, 100}));
  MouseMove(Screen({0, 200}));  // dragged up by 100 units
  MouseUp(Screen({0, 200}));
  EXPECT_NEAR(content->anchoredPosition().y, 100.0f, 1e-3f);
  EXPECT_EQ(clicks, 0) << "a drag over a button is no click";
  // The position is 1 at the top and falls towards 0 at the bottom, by the share of the 700 units
  // scrolled.
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - 100.0f / 700.0f, 1e-4f);

  MouseDown(Screen({0, -100}));
  // The drag is 1200 units on top of the 100 already scrolled; 1300 is cut to the limit of 700.
  MouseMove(Screen({0, 1100}));  // far past the end: stops with the content's bottom at the view's
  MouseUp(Screen({0, 1100}));
  EXPECT_NEAR(content->anchoredPosition().y, 700.0f, 1e-3f);
  MouseDown(Screen({0, 0}));
  MouseMove(Screen({0, -2000}));  // and back past the top
  MouseUp(Screen({0, -2000}));
  EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 1e-3f);
}

TEST_F(ScrollTest, ContentOutsideTheViewportNeitherDrawsNorTakesThePointer) {
  // The row at the top is visible; moved above the viewport it is clipped away.
  EXPECT_EQ(ui->RaycastTop(Screen({0, 100})), &button->gameObject());
  // This lifts the content's top from canvas y 150 to 350, so the row covers 250 to 350, wholly
  // above the viewport's edge at 150.
  content->SetAnchoredPosition({content->anchoredPosition().x, 200.0f});
  Step();
  EXPECT_EQ(ui->RaycastTop(Screen({0, 300})), nullptr) << "the row is there, but clipped by the viewport";
  // The content is a bare rectangle with no image, so the pointer finds the viewport's own image
  // behind it.
  EXPECT_EQ(ui->RaycastTop(Screen({0, 100})), &view->gameObject());
  const engine::UiDrawList& list = ui->BuildDrawList();
  // An empty list would let the loop below pass without checking a single command.
  ASSERT_FALSE(list.commands().empty());
  for (const auto& cmd : list.commands()) {
    ASSERT_TRUE(cmd.clip.has_value());
    // The clip is left, top, width and height in pixels: 960 - 200 = 760 and 540 - 150 = 390.
    EXPECT_EQ(*cmd.clip, glm::ivec4(760, 390, 400, 300));
  }
}

TEST_F(ScrollTest, TheWheelScrollsAndTheGameCanResizeTheContent) {
  // The pointer is put over the viewport first, so that the wheel has something to scroll.
  engine.input().QueuePointerMove(Screen({0, 0}));
  engine.input().QueueScroll(-2.0f);  // towards the user: further down the list
  Step();
  // The expected offset holds while two notches stay within the 700 units of travel.
  EXPECT_NEAR(content->anchoredPosition().y, 2.0f * scroll->scrollSensitivity, 1e-3f);
  // Axis 1 is the height. At 200 in a view of 300 nothing is left to scroll, so the offset must
  // return to 0.
  content->SetSizeWithCurrentAnchors(1, 200.0f);  // now shorter than the viewport
  Step();
  EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 1e-3f);
}

TEST_F(UiTest, ACanvasGroupFadesBlocksAndDisablesItsWholeSubtree) {
  GameObject* canvas = MakeCanvas();
  engine::Image* back = MakeImage("Back", canvas, {0, 0}, {600, 600});
  engine::Image* panel = MakeImage("Panel", canvas, {0, 0}, {400, 400});
  auto* group = panel->gameObject().AddComponent<engine::CanvasGroup>();
  engine::Image* image = MakeImage("Button", &panel->gameObject(), {0, 0}, {200, 100});
  auto* button = image->gameObject().AddComponent<Button>();
  int clicks = 0;
  button->onClick.Add(this, [&] { ++clicks; });

  ASSERT_NE(group->FindFloatProperty("alpha"), nullptr);
  *group->FindFloatProperty("alpha") = 0.5f;
  const engine::UiDrawList& list = ui->BuildDrawList();
  // Three images with four vertices each: Back, Panel and the button.
  ASSERT_EQ(list.vertices().size(), 12u);
  // The button is drawn last, so its vertices end the list. Alpha is the top byte of the colour:
  // 0.5 * 255 = 127.5, rounded to 128.
  EXPECT_EQ(list.vertices().back().colour >> 24, 128u) << "the button's alpha is halved by the group";

  group->interactable = false;
  Click(Screen({0, 0}));
  EXPECT_EQ(clicks, 0);
  group->interactable = true;
  group->SetBlocksRaycasts(false);
  Step();
  // The point lies in all three images; with the group letting the pointer through, Back, outside
  // the group, is the one left.
  EXPECT_EQ(ui->RaycastTop(Screen({0, 0})), &back->gameObject()) << "the pointer passes the whole group";
  group->SetBlocksRaycasts(true);
  Click(Screen({0, 0}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ImageColourAndFillAreAnimatableByName) {
  GameObject* canvas = MakeCanvas();
  engine::Image* image = MakeImage("Bar", canvas, {0, 0}, {100, 100});
  ASSERT_NE(image->FindFloatProperty("fillAmount"), nullptr);
  *image->FindFloatProperty("fillAmount") = 0.25f;
  *image->FindFloatProperty("color.a") = 0.5f;
  // The property pointer leads straight to the member, so a write through it shows without any
  // call in between.
  EXPECT_FLOAT_EQ(image->fillAmount, 0.25f);
  EXPECT_FLOAT_EQ(image->color.a, 0.5f);
  // An unknown name gives null, which is why the pointer is tested before the writes above.
  EXPECT_EQ(image->FindFloatProperty("color.q"), nullptr);
}

}  // namespace
}  // namespace ui_test
