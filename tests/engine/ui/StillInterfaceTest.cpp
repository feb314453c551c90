// The interface keeps last frame's geometry while nothing in it changed; these check that every
// kind of change still reaches the next frame's geometry, exactly as a fresh build would draw it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace ui_test {
namespace {

// The drawn geometry in comparable form: every vertex's place, picture point and colour, and how
// the commands split the triangles.
struct Geometry {
  std::vector<float> numbers;
  std::vector<std::uint32_t> integers;
  bool operator==(const Geometry&) const = default;
};

// Where glyphs lie in the atlas depends on what it was given before, so a system that drew other
// texts first places them elsewhere; `glyphPlaces` leaves their picture points out.
Geometry Capture(const engine::UiDrawList& list, bool glyphPlaces = true) {
  Geometry g;
  for (const engine::UiVertex& v : list.vertices()) {
    const bool glyph = v.mode != 0.0f;
    const glm::vec2 uv = glyph && !glyphPlaces ? glm::vec2(0.0f) : v.uv;
    g.numbers.insert(g.numbers.end(), {v.position.x, v.position.y, uv.x, uv.y, v.mode});
    g.integers.push_back(v.colour);
  }
  g.integers.insert(g.integers.end(), list.indices().begin(), list.indices().end());
  for (const engine::UiDrawCommand& c : list.commands()) {
    g.integers.push_back(static_cast<std::uint32_t>(c.indexCount));
    g.integers.push_back(c.clip ? static_cast<std::uint32_t>(c.clip->z) : 0u);
  }
  return g;
}

// What a change may reach for.
struct Hud {
  engine::Engine* engine = nullptr;
  engine::UiSystem* ui = nullptr;
  engine::GameObject* canvas = nullptr;
  engine::Image* panel = nullptr;
  engine::Image* timer = nullptr;  // a radial fill inside the panel
  engine::Text* score = nullptr;
  engine::GameObject* holder = nullptr;  // a rectangle with nothing drawn on it yet
  engine::GameObject* hint = nullptr;    // a hidden image in the panel
  engine::Image* badge = nullptr;        // after the panel, with a star drawn over it
  engine::Image* star = nullptr;
  engine::GameObject* side = nullptr;  // a second canvas, holding the list
  engine::GameObject* list = nullptr;  // a faded vertical list of two rows
  engine::GameObject* firstRow = nullptr;
  engine::RectTransform* Rect(engine::Component* c) const {
    return c->gameObject().GetComponent<engine::RectTransform>();
  }
};

class StillInterfaceTest : public UiTest {
 protected:
  StillInterfaceTest() {
    hud.engine = &engine;
    hud.ui = ui;
    engine::GameObject*& canvas = hud.canvas;
    engine::Image*& panel = hud.panel;
    engine::Image*& timer = hud.timer;
    engine::Text*& score = hud.score;
    canvas = MakeCanvas("Hud");
    panel = MakeImage("Panel", canvas, {-200, 0}, {300, 200});
    timer = MakeImage("Panel/Timer", &panel->gameObject(), {0, 0}, {100, 100});
    timer->type = engine::ImageType::Filled;
    timer->fillAmount = 0.5f;
    auto* rt = MakeRect("Score", canvas, {300, 200}, {400, 80});
    score = rt->gameObject().AddComponent<engine::Text>();
    score->text = "Score 120";
    score->fontSize = 40;
    hud.holder = &MakeRect("Holder", canvas, {0, -300}, {50, 50})->gameObject();
    hud.hint = &MakeImage("Panel/Hint", &panel->gameObject(), {60, 60}, {40, 40})->gameObject();
    hud.hint->SetActive(false);
    hud.badge = MakeImage("Badge", canvas, {600, -300}, {120, 120});
    hud.star = MakeImage("Badge/Star", &hud.badge->gameObject(), {10, 10}, {60, 60});
    hud.star->color = {1.0f, 1.0f, 0.0f, 1.0f};
    // On a canvas of its own, so that an object can move between canvases.
    hud.side = MakeCanvas("Side");
    hud.list = &MakeRect("List", hud.side, {-600, -250}, {200, 300})->gameObject();
    auto* column = hud.list->AddComponent<engine::VerticalLayoutGroup>();
    column->SetSpacing(10.0f);
    hud.list->AddComponent<engine::CanvasGroup>()->SetAlpha(0.8f);
    hud.firstRow = &MakeImage("List/First", hud.list, {0, 0}, {0, 60})->gameObject();
    MakeImage("List/Second", hud.list, {0, 0}, {0, 60});
  }
  Hud hud;
};

struct ChangeCase {
  std::string name;
  std::function<void(Hud&)> change;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

// Each case changes one thing between two frames; the second frame must look as an interface
// built from scratch with that change would.
const ChangeCase kChanges[] = {
    {"ImageColour",
     [](Hud& t) {
       t.panel->color = {1.0f, 0.0f, 0.0f, 1.0f};
     }},
    {"ButtonTint",
     [](Hud& t) {
       t.panel->SetTint({0.5f, 0.5f, 0.5f, 1.0f});
     }},
    {"FillAmount", [](Hud& t) { t.timer->fillAmount = 0.75f; }},
    {"FillOrigin", [](Hud& t) { t.timer->fillOrigin = 2; }},
    {"ImageType", [](Hud& t) { t.timer->type = engine::ImageType::Simple; }},
    {"PreserveAspect",
     [](Hud& t) {
       t.panel->preserveAspect = true;
       t.panel->sprite = t.engine->assets().Load<engine::Sprite>("ui/icons/heart").value();
     }},
    {"LabelText", [](Hud& t) { t.score->text = "Score 121"; }},
    {"LabelColour",
     [](Hud& t) {
       t.score->color = {0.0f, 0.0f, 1.0f, 1.0f};
     }},
    {"LabelFontSize", [](Hud& t) { t.score->fontSize = 30; }},
    {"LabelAlignment", [](Hud& t) { t.score->alignment = engine::TextAnchor::MiddleRight; }},
    {"ParentMoved",
     [](Hud& t) {
       t.panel->gameObject().GetComponent<engine::RectTransform>()->SetAnchoredPosition({-150, 40});
     }},
    {"ParentResized",
     [](Hud& t) {
       t.panel->gameObject().GetComponent<engine::RectTransform>()->SetSizeDelta({100, 50});
     }},
    {"TransformScaled",
     [](Hud& t) {
       t.timer->transform().SetLocalScale({2.0f, 1.0f, 1.0f});
     }},
    {"TransformTurned",
     [](Hud& t) {
       t.timer->transform().SetLocalRotation(engine::EulerToQuat({0.0f, 0.0f, 30.0f}));
     }},
    {"GroupFaded", [](Hud& t) { t.panel->gameObject().AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f); }},
    {"ImageDisabled", [](Hud& t) { t.timer->SetEnabled(false); }},
    {"ObjectHidden", [](Hud& t) { t.panel->gameObject().SetActive(false); }},
    {"ImageAddedToAWalkedObject", [](Hud& t) { t.holder->AddComponent<engine::Image>(); }},
    {"ImageDestroyed", [](Hud& t) { t.engine->Destroy(t.timer); }},
    {"ObjectDestroyedAtOnce", [](Hud& t) { t.engine->DestroyImmediate(t.star->gameObject()); }},
    {"ScreenResized",
     [](Hud& t) {
       t.ui->SetScreenSize({1280, 720});
     }},
    {"TransformMoved",
     [](Hud& t) {
       t.timer->transform().SetLocalPosition({20.0f, 10.0f, 0.0f});
     }},
    {"AnchorsMoved",
     [](Hud& t) {
       t.Rect(t.score)->SetAnchors({0.2f, 0.8f});
     }},
    {"PivotMoved",
     [](Hud& t) {
       t.Rect(t.score)->SetPivot({0.0f, 0.0f});
     }},
    {"SizeSetAlongOneAxis", [](Hud& t) { t.Rect(t.star)->SetSizeWithCurrentAnchors(0, 90.0f); }},
    {"ChildOrderChanged", [](Hud& t) { t.score->transform().SetAsFirstSibling(); }},
    {"ObjectReparented", [](Hud& t) { t.timer->transform().SetParent(&t.badge->transform(), false); }},
    // From the second canvas into the first, so that nothing before the badge moves up.
    {"ObjectMovedAcrossCanvases", [](Hud& t) { t.firstRow->transform().SetParent(&t.badge->transform(), false); }},
    {"HiddenObjectShown", [](Hud& t) { t.hint->SetActive(true); }},
    {"ChildCreated",
     [](Hud& t) {
       engine::GameObject* extra = t.badge->gameObject().scene().CreateObject("Extra", &t.badge->transform());
       extra->AddComponent<engine::RectTransform>()->SetSizeDelta({30.0f, 30.0f});
       extra->AddComponent<engine::Image>();
     }},
    // The badge is taken over at another place in the element list; its star's record must
    // follow, or the next frame takes the star from where it used to be.
    {"TakenOverElsewhereThenItsParentChanged",
     [](Hud& t) {
       t.panel->gameObject().SetActive(false);
       t.ui->BuildDrawList();
       t.badge->SetEnabled(false);
     }},
    {"LayoutSpacing", [](Hud& t) { t.list->GetComponent<engine::VerticalLayoutGroup>()->SetSpacing(30.0f); }},
    {"LayoutRowHidden", [](Hud& t) { t.firstRow->SetActive(false); }},
    {"GroupAlphaChanged", [](Hud& t) { t.list->GetComponent<engine::CanvasGroup>()->SetAlpha(0.3f); }},
};

class StillInterfaceChange : public StillInterfaceTest, public testing::WithParamInterface<ChangeCase> {};

TEST_P(StillInterfaceChange, ReachesTheNextFrameAsAFreshBuildWouldDrawIt) {
  const Geometry before = Capture(ui->BuildDrawList());
  EXPECT_EQ(Capture(ui->BuildDrawList()), before) << "a still frame draws what the last one did";
  GetParam().change(hud);
  const Geometry after = Capture(ui->BuildDrawList());
  EXPECT_NE(after, before);

  // The same interface built by a system that never drew it before.
  engine::UiSystem fresh;
  fresh.SetScreenSize(ui->screenSize());
  fresh.AddCanvas(hud.canvas->GetComponent<engine::Canvas>());
  fresh.AddCanvas(hud.side->GetComponent<engine::Canvas>());
  EXPECT_EQ(Capture(fresh.BuildDrawList(), false), Capture(ui->BuildDrawList(), false));
  EXPECT_EQ(Capture(ui->BuildDrawList()), after) << "the changed interface, held still, draws the same again";
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfChange, StillInterfaceChange, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace ui_test
