#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSetup.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSetup.h"
#include "game/gameplay/GameplaySetup.h"

namespace game {
namespace {

// The level's heads-up display as shipped: the score system on its root must find its own label,
// hearts, panels and diagram; its controls must reach it by name; and only controls may take the
// pointer, because a tap over any interface element throws no ball.
class HudTemplateTest : public testing::GameplayTest {
 protected:
  HudTemplateTest() {
    engine.assets().SetRoots({TUMBLE_GENERATED_ASSET_DIR, TUMBLE_SOURCE_ASSET_DIR});
    RegisterGame(engine);  // the HUD names components and assets of every layer
    ui = &engine::AddUiSubsystems(engine);
    ui->SetScreenSize({1920, 1080});
    engine.input().SetMouseActsAsTouch(false);
  }
  ~HudTemplateTest() override { engine.scenes().ResetActive("Empty"); }

  engine::GameObject* LoadHud() {
    auto hud = engine.assets().Load<engine::Template>("templates/hud");
    EXPECT_TRUE(hud.ok()) << (hud.ok() ? "" : hud.error());
    if (!hud.ok()) return nullptr;
    engine::GameObject* copy = engine::Instantiate(*hud.value());
    Step();
    return copy;
  }
  engine::GameObject* Child(engine::GameObject& root, const std::string& path) {
    engine::Transform* t = root.transform().Find(path);
    EXPECT_NE(t, nullptr) << "no " << path;
    return t ? &t->gameObject() : nullptr;
  }
  /// The object that takes the pointer at the screen centre of the element at `path` (below HUD).
  engine::GameObject* TopAt(const std::string& path) {
    ui->Layout();
    const auto centre = ui->ElementScreenCenter("HUD/" + path);
    EXPECT_TRUE(centre.has_value()) << path << " is not laid out";
    return centre ? ui->RaycastTop(*centre) : nullptr;
  }
  void Click(const std::string& path) {
    ui->Layout();
    const auto centre = ui->ElementScreenCenter("HUD/" + path);
    ASSERT_TRUE(centre.has_value()) << path;
    engine.input().QueuePointerMove(*centre);
    engine.input().QueueMouseButton(0, true, *centre);
    Step();
    engine.input().QueueMouseButton(0, false, *centre);
    Step();
  }

  engine::UiSystem* ui = nullptr;
};

TEST_F(HudTemplateTest, TheScoreSystemFindsItsLabelHeartsPanelsAndDiagramInsideTheHud) {
  engine::GameObject* hud = LoadHud();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->name(), "HUD");
  auto* hits = hud->GetComponent<BodyHitSystem>();
  ASSERT_NE(hits, nullptr);

  ASSERT_EQ(hits->textScore.get(), Child(*hud, "Score")->GetComponent<engine::Text>());
  EXPECT_EQ(hits->textScore->text, "0") << "the count-up reads the label back as a number";

  ASSERT_EQ(hits->hearts.size(), 3u);
  float lastX = -1.0f;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string path = "Hearts/Heart" + std::to_string(i);
    engine::GameObject* heart = Child(*hud, path);
    ASSERT_NE(heart, nullptr);
    EXPECT_EQ(hits->hearts[i].get(), heart->GetComponent<engine::Animator>()) << path;
    ASSERT_NE(heart->GetComponent<engine::Image>(), nullptr) << path;
    EXPECT_TRUE(heart->GetComponent<engine::Image>()->sprite) << path;
    const float x = ui->ElementScreenCenter("HUD/" + path)->x;
    EXPECT_GT(x, lastX) << "the hearts run left to right in array order";
    lastX = x;
  }

  const std::vector<std::pair<engine::Ref<engine::Image>*, std::string>> diagram = {
      {&hits->imageHead, "Head"},
      {&hits->imageBodyTop, "BodyTop"},
      {&hits->imageLeftTopHand, "LeftTopHand"},
      {&hits->imageLeftHand, "LeftHand"},
      {&hits->imageRightTopHand, "RightTopHand"},
      {&hits->imageRightHand, "RightHand"},
      {&hits->imageBodyDown, "BodyDown"},
      {&hits->imageLeftTopLeg, "LeftTopLeg"},
      {&hits->imageLeftLeg, "LeftLeg"},
      {&hits->imageRightTopLeg, "RightTopLeg"},
      {&hits->imageRightLeg, "RightLeg"}};
  for (const auto& [ref, name] : diagram) {
    engine::GameObject* part = Child(*hud, "BodyDiagram/" + name);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(ref->get(), part->GetComponent<engine::Image>()) << name;
  }
  // The figure's left side is drawn on the left, as the player sees the figure at the start.
  EXPECT_LT(ui->ElementScreenCenter("HUD/BodyDiagram/LeftHand")->x, ui->ElementScreenCenter("HUD/BodyDiagram/Head")->x);
  EXPECT_GT(ui->ElementScreenCenter("HUD/BodyDiagram/RightLeg")->x, ui->ElementScreenCenter("HUD/BodyDiagram/Head")->x);

  // A fully hurt part turns a strong red from white.
  EXPECT_EQ(hits->startColor, glm::vec4(1.0f));
  EXPECT_GT(hits->endColor.r, 0.8f);
  EXPECT_LT(hits->endColor.g, 0.3f);
  EXPECT_LT(hits->endColor.b, 0.3f);
  EXPECT_EQ(hits->endColor.a, 1.0f);

  ASSERT_EQ(hits->buttonsDied.get(), Child(*hud, "ButtonsDied"));
  ASSERT_EQ(hits->buttonsDefault.get(), Child(*hud, "ButtonsDefault"));
  EXPECT_FALSE(hits->buttonsDied->activeSelf());
  EXPECT_TRUE(hits->buttonsDefault->activeSelf());

  // The shooting controller in the level scene shows the stock and the chosen ball here.
  EXPECT_EQ(Child(*hud, "Balls/Count")->GetComponent<engine::Text>()->text, "30");
  EXPECT_NE(Child(*hud, "Balls/Ball")->GetComponent<engine::Image>(), nullptr);
}

TEST_F(HudTemplateTest, RestartAndMenuCallTheScoreSystemAndStayReachableWhateverPanelShows) {
  engine::GameObject* hud = LoadHud();
  ASSERT_NE(hud, nullptr);
  auto* hits = hud->GetComponent<BodyHitSystem>();
  ASSERT_NE(hits, nullptr);

  const std::vector<std::pair<std::string, std::string>> controls = {{"TopBar/Restart", "RestartLevel"},
                                                                     {"TopBar/Menu", "MainMenu"},
                                                                     {"ButtonsDied/Card/RestoreHearts", "ResetHealth"}};
  for (const auto& [path, method] : controls) {
    auto* button = Child(*hud, path)->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << path;
    ASSERT_EQ(button->onClickCalls.size(), 1u) << path;
    EXPECT_EQ(button->onClickCalls[0].target.get(), hud) << path;
    EXPECT_EQ(button->onClickCalls[0].method, method) << path;
  }

  auto reachable = [&](const char* when) {
    for (const char* path : {"TopBar/Restart", "TopBar/Menu"}) {
      EXPECT_EQ(TopAt(path), Child(*hud, path)) << path << " " << when;
    }
  };
  reachable("during play");

  // The last heart goes: the died panel covers the view, the top bar stays above it.
  for (int i = 0; i < 3; ++i) hits->KillPlayer();
  Step();
  ASSERT_TRUE(hits->buttonsDied->activeSelf());
  ASSERT_FALSE(hits->buttonsDefault->activeSelf());
  reachable("with the died panel shown");

  // Restoring by the panel's own button: the hearts come back and the panel goes.
  Click("ButtonsDied/Card/RestoreHearts");
  EXPECT_FALSE(hits->buttonsDied->activeSelf());
  EXPECT_EQ(hits->CurrentHealth(), 2);
  reachable("after the hearts were restored, with both panels hidden");
}

TEST_F(HudTemplateTest, TheScorePlateAndTheBallCounterTakeThePointerAndTheRestOfTheDisplayLetsTapsThrough) {
  engine::GameObject* hud = LoadHud();
  ASSERT_NE(hud, nullptr);
  // A tap meant for the plate or the counter must not throw a ball past them.
  const std::pair<const char*, const char*> plates[] = {{"ScorePlate", "ScorePlate"},
                                                        {"Score", "ScorePlate"},
                                                        {"Balls", "Balls"},
                                                        {"Balls/Ball", "Balls"},
                                                        {"Balls/Count", "Balls"}};
  for (const auto& [path, plate] : plates) EXPECT_EQ(TopAt(path), Child(*hud, plate)) << path;
  for (const char* path : {"Hearts/Heart0", "Hearts/Heart2", "BodyDiagram", "BodyDiagram/BodyTop",
                           "BodyDiagram/LeftLeg", "ButtonsDefault/Hint"}) {
    EXPECT_EQ(TopAt(path), nullptr) << path << " takes the pointer";
  }
}

}  // namespace
}  // namespace game
