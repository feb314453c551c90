// The game's own clips and state machines, played the way the game plays them.

#include <glm/gtc/quaternion.hpp>

#include "AnimFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace anim_testing {
namespace {

using engine::Animator;
using engine::GameObject;

// The folder decides the type: names under anim/clips/ are loaded as clips and the rest as state
// machines, so an asset put in the wrong folder is read as the wrong kind.
TEST_F(AnimTest, EveryAnimationAssetLoads) {
  const auto names = engine.assets().List("anim", {".json"});
  ASSERT_FALSE(names.empty());
  int machines = 0;
  for (const auto& name : names) {
    if (name.starts_with("anim/clips/")) {
      auto clip = engine.assets().Load<engine::AnimationClip>(name);
      EXPECT_TRUE(clip.ok()) << (clip.ok() ? "" : clip.error());
      continue;
    }
    auto machine = engine.assets().Load<engine::StateMachine>(name);
    EXPECT_TRUE(machine.ok()) << (machine.ok() ? "" : machine.error());
    ++machines;
  }
  // A lower bound, so machines can be added freely, while a listing that finds clips but no
  // machines still fails.
  EXPECT_GE(machines, 3);
}

// Three hearts of a level, driven as the score system drives them.
class Hearts : public AnimTest {
 protected:
  // The three hearts share one machine asset but have an animator each, so a trigger or flag set
  // on one must not show on the others. The closing step lets the animators run once before a test
  // sets anything.
  Hearts() {
    const auto machine = LoadMachine("anim/heart");
    for (int i = 0; i < 3; ++i) {
      GameObject* heart = scene().CreateObject("Heart" + std::to_string(i));
      images.push_back(heart->AddComponent<Image>());
      animators.push_back(AddAnimator(heart, machine));
    }
    Step();
  }
  std::string State(int i) const { return std::string(animators[i]->currentStateName()); }
  float Scale(int i) const { return images[i]->transform().localScale().x; }

  std::vector<Image*> images;
  std::vector<Animator*> animators;
};

TEST_F(Hearts, AHitPopsTheHeartAndLeavesItEmptyUntilReset) {
  EXPECT_FLOAT_EQ(images[2]->color.a, 1.0f);
  animators[2]->SetTrigger("Hit");
  float largest = 0.0f;
  // The scale is sampled after each step, since the pop is over by the time the heart is empty and
  // a single look at the end would miss it.
  for (int frame = 0; frame < 60; ++frame) {
    Step();
    largest = std::max(largest, Scale(2));
  }
  EXPECT_GT(largest, 1.2f) << "the heart pops before it empties";
  EXPECT_EQ(State(2), "Empty");
  EXPECT_LT(images[2]->color.a, 0.7f);
  EXPECT_LT(images[2]->color.r, 0.5f);
  EXPECT_EQ(State(1), "Full") << "only the heart that was hit";
  EXPECT_FLOAT_EQ(images[1]->color.a, 1.0f);

  for (auto* a : animators) a->SetTrigger("Reset");
  animators[0]->SetBool("LastHeart", false);
  Step(60);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(State(i), "Full") << i;
    EXPECT_FLOAT_EQ(images[i]->color.a, 1.0f) << i;
    EXPECT_FLOAT_EQ(Scale(i), 1.0f) << i;
  }
}

TEST_F(Hearts, TheLastHeartBeatsWhileTheFlagHoldsAndEmptiesOnItsHit) {
  // Second heart lost: heart 1 is hit and heart 0 becomes the last one.
  animators[2]->SetTrigger("Hit");
  Step(60);
  animators[1]->SetTrigger("Hit");
  animators[0]->SetBool("LastHeart", true);
  // Both extremes start beyond the expected range, so the first sample replaces them. Two limits
  // are needed: a heart stuck at its swollen size would fail the lower one, and a heart resting at
  // 1 the upper one.
  float smallest = 10.0f, largest = 0.0f;
  for (int frame = 0; frame < 60; ++frame) {
    Step();
    smallest = std::min(smallest, Scale(0));
    largest = std::max(largest, Scale(0));
  }
  EXPECT_EQ(State(0), "Beat");
  EXPECT_LT(smallest, 1.02f);
  EXPECT_GT(largest, 1.1f) << "a beating heart swells and shrinks";

  // The last heart lost: the flag goes off and the heart is hit in the same frame.
  animators[0]->SetBool("LastHeart", false);
  // Flag and trigger both change before one step, and that step alone must end in Hit: a detour
  // through Full would show here.
  animators[0]->SetTrigger("Hit");
  Step();
  EXPECT_EQ(State(0), "Hit");
  Step(60);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(State(i), "Empty") << i;
}

// All the hearts are full when Reset is set, and the 60 steps give their machines time to use it
// up. Heart 2 must then stay empty after its hit; a trigger still set would send it back to Full.
TEST_F(Hearts, ResettingFullHeartsLeavesNoTriggerWaiting) {
  for (auto* a : animators) a->SetTrigger("Reset");
  Step(60);
  animators[2]->SetTrigger("Hit");
  Step(60);
  EXPECT_EQ(State(2), "Empty") << "a Reset left over from a full heart would refill it at once";
}

// The figure's parts, nested and named as in the figure template, each with a rest pose of its own.
class Figure : public AnimTest {
 protected:
  // Parents come before their children, since Part is handed the parent looked up in parts: a name
  // not yet made would yield a null pointer there, which Part dereferences.
  Figure() {
    root = scene().CreateObject("Figure");
    Part("BodyDown", root, {0, 0, 0});
    Part("BodyTop", parts["BodyDown"], {5, 0, 0});
    Part("Head", parts["BodyTop"], {0, 0, 0});
    Part("LeftTopHand", parts["BodyTop"], {0, 0, 80});
    Part("LeftHand", parts["LeftTopHand"], {0, 0, 10});
    Part("RightTopHand", parts["BodyTop"], {0, 0, -80});
    Part("RightHand", parts["RightTopHand"], {0, 0, -10});
    Part("LeftTopLeg", parts["BodyDown"], {0, 0, 3});
    Part("LeftLeg", parts["LeftTopLeg"], {0, 0, 0});
    Part("RightTopLeg", parts["BodyDown"], {0, 0, -3});
    Part("RightLeg", parts["RightTopLeg"], {0, 0, 0});
  }
  // The rest pose is read back from the transform rather than computed again, so that tests can
  // compare with == against the value the part itself reports.
  void Part(const std::string& name, GameObject* parent, glm::vec3 restDegrees) {
    GameObject* part = scene().CreateObject(name, &parent->transform());
    part->transform().SetLocalRotation(engine::EulerToQuat(restDegrees));
    part->transform().SetLocalPosition({0, 0.3f, 0});
    parts[name] = part;
    rest[name] = part->transform().localRotation();
  }
  // The angle between two poses is twice the arc cosine of their dot product. A quaternion and its
  // negative are the same rotation, hence the absolute value; rounding can push the product of
  // equal poses just past 1, where acos gives NaN, hence the cap. A product of 0.9397, for
  // example, gives 2 * 20 = 40 degrees.
  static float DegreesBetween(glm::quat a, glm::quat b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b)))));
  }

  GameObject* root;
  std::map<std::string, GameObject*> parts;
  std::map<std::string, glm::quat> rest;
};

TEST_F(Figure, EachIdleStateSwaysThePartsAboutTheirRestPose) {
  for (const char* state : {"Idle", "Idle 1", "Idle 2"}) {
    SCOPED_TRACE(state);
    // A fresh figure per state, as every spawned figure plays one idle state.
    for (auto& [name, part] : parts) {
      // The same objects serve all three states, so the rotations left by the previous state are
      // undone before the machine is set again.
      part->transform().SetLocalRotation(rest[name]);
    }
    // Opened before the machine is set and played, so that a warning raised while tracks look up
    // their parts is caught as well.
    engine::LogCapture log;
    Animator* animator = root->GetComponent<Animator>();
    if (animator == nullptr) animator = AddAnimator(root, LoadMachine("anim/figure"));
    animator->SetStateMachine(LoadMachine("anim/figure"));
    ASSERT_TRUE(animator->Play(state));
    std::map<std::string, float> widest;
    for (int frame = 0; frame < 6 * 60; ++frame) {
      Step();
      for (auto& [name, part] : parts)
        widest[name] = std::max(widest[name], DegreesBetween(part->transform().localRotation(), rest[name]));
      ASSERT_TRUE(animator->IsInState(state));
    }
    EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty()) << "every track finds its part";
    int moving = 0;
    for (auto& [name, angle] : widest) {
      EXPECT_LT(angle, 40.0f) << name << ": an idle pose stays near the rest pose";
      moving += angle > 1.0f;
    }
    EXPECT_GE(moving, 4) << "an idle pose moves several parts";
    for (const char* leg : {"LeftTopLeg", "LeftLeg", "RightTopLeg", "RightLeg"})
      EXPECT_TRUE(parts[leg]->transform().localRotation() == rest[leg]) << leg << ": the legs keep the figure standing";
  }
}

TEST_F(Figure, SwitchedOffOnReleaseThePartsStayWhereTheyWere) {
  Animator* animator = AddAnimator(root, LoadMachine("anim/figure"));
  animator->Play("Idle 2");
  Step(40);
  animator->SetEnabled(false);
  // Read once the animator is off and compared exactly, so even one more animated frame among the
  // 40 that follow would show.
  const glm::quat held = parts["LeftTopHand"]->transform().localRotation();
  Step(40);
  EXPECT_TRUE(parts["LeftTopHand"]->transform().localRotation() == held);
}

TEST_F(AnimTest, TheLoadingScreenCallsItsThreeOperationsInOrder) {
  GameObject* transition = scene().CreateObject("SceneTransition");
  GameObject* screen = scene().CreateObject("Screen", &transition->transform());
  Image* background = screen->AddComponent<Image>();
  auto* recorder = transition->AddComponent<OperationRecorder>();
  recorder->handles = {"AnimationLoadingStart", "AnimationLoadingEnd", "ActionCloseTransition"};
  Animator* animator = AddAnimator(transition, LoadMachine("anim/loading_screen"));
  Step(30);
  EXPECT_FALSE(screen->activeSelf()) << "hidden until a switch starts";
  EXPECT_TRUE(recorder->calls.empty());

  animator->SetTrigger("Start");
  Step();
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"AnimationLoadingStart"}));
  EXPECT_TRUE(screen->activeSelf());
  Step(60);
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"AnimationLoadingStart", "AnimationLoadingEnd"}));
  EXPECT_TRUE(animator->IsInState("Covered"));
  EXPECT_FLOAT_EQ(background->color.a, 1.0f) << "covered means fully opaque";
  Step(120);  // the covered screen holds while the scene loads
  // Still two calls after 120 more steps: the end event must not repeat while Covered waits for
  // its trigger.
  EXPECT_EQ(recorder->calls.size(), 2u);

  animator->SetTrigger("End");
  Step(60);
  EXPECT_EQ(recorder->calls,
            (std::vector<std::string>{"AnimationLoadingStart", "AnimationLoadingEnd", "ActionCloseTransition"}));
  EXPECT_TRUE(animator->IsInState("Hidden"));
  EXPECT_FALSE(screen->activeSelf());
}

TEST_F(AnimTest, TheAchievementPopUpPlaysOncePerOpenAndCallsEndAnimation) {
  GameObject* popup = scene().CreateObject("Popup");
  auto* recorder = popup->AddComponent<OperationRecorder>();
  recorder->handles = {"EndAnimation"};
  Animator* animator = AddAnimator(popup, LoadMachine("anim/achievement_popup"));
  // Two achievements queued: the end of the first plays the second at once, as the pop-up does.
  int queued = 2;
  // Runs inside the call of EndAnimation, so Open is set while that operation is still being
  // handled. The count goes from 2 to 1 and sets Open again, then from 1 to 0 and stops, which
  // gives the two calls expected below.
  recorder->react = [&](const std::string&) {
    if (--queued > 0) animator->SetTrigger("Open");
  };
  Step();
  EXPECT_FLOAT_EQ(popup->transform().localScale().x, 0.0f) << "hidden until opened";
  animator->SetTrigger("Open");
  Step(60);
  EXPECT_TRUE(animator->IsInState("Show"));
  EXPECT_FLOAT_EQ(popup->transform().localScale().x, 1.0f);
  Step(60 * 10);
  EXPECT_EQ(recorder->calls.size(), 2u);
  EXPECT_TRUE(animator->IsInState("Hidden"));
}

TEST_F(AnimTest, TheAchievementBoardOpensAndClosesWithItsBoolean) {
  GameObject* board = scene().CreateObject("Board");
  auto* recorder = board->AddComponent<OperationRecorder>();
  recorder->handles = {"CloseBoardAction"};
  Animator* animator = AddAnimator(board, LoadMachine("anim/achievement_board"));
  Step();
  animator->SetBool("Open", true);
  Step(30);
  EXPECT_TRUE(animator->IsInState("Shown"));
  EXPECT_FLOAT_EQ(board->transform().localScale().x, 1.0f);

  animator->SetBool("Open", false);
  // Short enough to catch the board still closing: had it reached Closed, CloseBoardAction would
  // be among the calls and the check for an empty list below would fail.
  Step(6);
  animator->SetBool("Open", true);  // opened again while closing: the lists stay
  Step(30);
  EXPECT_TRUE(animator->IsInState("Shown"));
  EXPECT_TRUE(recorder->calls.empty());

  animator->SetBool("Open", false);
  Step(30);
  EXPECT_TRUE(animator->IsInState("Closed"));
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"CloseBoardAction"}));
  EXPECT_FLOAT_EQ(board->transform().localScale().x, 0.0f);
}

}  // namespace
}  // namespace anim_testing
