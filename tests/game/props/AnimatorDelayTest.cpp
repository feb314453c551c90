/*
 * Checks that AnimatorDelay keeps an Animator disabled from activation until a stretch of scaled
 * game time has passed. CreateAnimated builds each subject, then the tests step frames and watch
 * enabled(). Equal bounds pin the delay exactly; unequal ones let six copies differ.
 */
#include "game/props/AnimatorDelay.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "support/EngineFixture.h"

namespace game {
namespace {

class AnimatorDelayTest : public testing_support::EngineTest {
 protected:
  AnimatorDelayTest() { engine.AddSubsystem(std::make_unique<engine::AnimationSystem>()); }

  engine::Animator* CreateAnimated(float minDelay, float maxDelay) {
    // Created inactive so that both bounds are set before activation.
    engine::GameObject* object = scene().CreateObjectInactive("Fan");
    auto* animator = object->AddComponent<engine::Animator>();
    auto* delay = object->AddComponent<AnimatorDelay>();
    delay->minDelay = minDelay;
    delay->maxDelay = maxDelay;
    object->SetActive(true);
    return animator;
  }
};

TEST_F(AnimatorDelayTest, TheAnimatorStartsOnlyAfterTheDelayOfGameTime) {
  struct Case {
    float timeScale;
    int framesOff;  // frames of 0.125 s still off
  };
  // At scale 1, 0.5 s is reached in frame 4: off after 3, on by 5. At scale 0.5 each frame gives
  // 0.0625 s, so it takes 8: off after 7, on by 9.
  for (const Case& c : {Case{1.0f, 3}, Case{0.5f, 7}}) {
    engine.time().SetTimeScale(c.timeScale);
    engine::Animator* animator = CreateAnimated(0.5f, 0.5f);
    EXPECT_FALSE(animator->enabled()) << "held off at once";
    Step(c.framesOff, 0.125);
    EXPECT_FALSE(animator->enabled()) << c.timeScale;
    Step(2, 0.125);
    EXPECT_TRUE(animator->enabled()) << c.timeScale;
    engine::Destroy(&animator->gameObject());
    Step(1, 0.125);
  }
}

TEST_F(AnimatorDelayTest, CopiesStartOutOfStepWithinTheBounds) {
  std::vector<engine::Animator*> animators;
  for (int i = 0; i < 6; ++i) animators.push_back(CreateAnimated(0.25f, 1.0f));
  // A copy that never starts keeps -1 and fails the lower bound below.
  std::vector<int> startFrame(animators.size(), -1);
  for (int frame = 1; frame <= 20; ++frame) {
    Step(1, 0.0625);
    for (std::size_t i = 0; i < animators.size(); ++i)
      if (startFrame[i] < 0 && animators[i]->enabled()) startFrame[i] = frame;
  }
  // With frames of 0.0625 s, 0.25 s is frame 4 and 1 s is frame 16.
  for (int f : startFrame) {
    EXPECT_GE(f, 4) << "not before 0.25 s";
    EXPECT_LE(f, 17) << "by 1 s (and a frame)";
  }
  EXPECT_NE(*std::min_element(startFrame.begin(), startFrame.end()),
            *std::max_element(startFrame.begin(), startFrame.end()));
}

}  // namespace
}  // namespace game
