/*
 * Checks how a clip turns a stretch of playing time into events and a position. CollectEvents
 * takes the start and end of one step, in time that keeps growing over the passes of a loop. A
 * step owns its end but not its start, unless told to include it, so steps laid end to end fire an
 * event once per pass.
 */
#include "engine/anim/AnimationClip.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/CaseNames.h"

namespace engine {
namespace {

AnimationClip MakeClip(bool loop, std::vector<AnimationEvent> events, float length = 1.0f) {
  AnimationClip::Settings s;
  s.name = "test";
  s.length = length;
  s.loop = loop;
  s.events = std::move(events);
  return AnimationClip(std::move(s));
}

// Reduces the fired events to their operation names, in firing order. The limit of 1000 is far
// above what the cases need, so reaching it counts as a failure.
std::vector<std::string> Collect(const AnimationClip& clip, double from, double to, bool includeFrom) {
  std::vector<const AnimationEvent*> fired;
  EXPECT_TRUE(clip.CollectEvents(from, to, includeFrom, fired, 1000));
  std::vector<std::string> names;
  for (const auto* e : fired) names.push_back(e->operation);
  return names;
}

struct StepCase {
  const char* name;
  bool loop;
  double from, to;
  bool includeFrom;
  std::vector<std::string> expected;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class ClipEvents : public ::testing::TestWithParam<StepCase> {};

// Events lie at 0, 0.5 and 1. In the step from 0.4 to 2.6 the looping clip passes 0.5, 1, 1.5, 2
// and 2.5; at 1 and 2 the End of one pass and the Start of the next share a moment, which makes
// seven events.
TEST_P(ClipEvents, FireOncePerPass) {
  const auto& c = GetParam();
  const AnimationClip clip = MakeClip(c.loop, {{0.0f, "Start"}, {0.5f, "Middle"}, {1.0f, "End"}});
  EXPECT_EQ(Collect(clip, c.from, c.to, c.includeFrom), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClipEvents,
    ::testing::Values(StepCase{"first step of a state fires the event at 0", false, 0.0, 0.1, true, {"Start"}},
                      StepCase{"a later step starting at 0 does not", false, 0.0, 0.1, false, {}},
                      StepCase{"landing exactly on an event fires it", false, 0.4, 0.5, false, {"Middle"}},
                      StepCase{"the next step leaves it alone", false, 0.5, 0.6, false, {}},
                      StepCase{"a step jumping over an event fires it", false, 0.1, 0.9, false, {"Middle"}},
                      StepCase{"a held clip past its end fires nothing", false, 1.2, 5.0, false, {}},
                      StepCase{"the end fires when reached", false, 0.9, 1.0, false, {"End"}},
                      StepCase{"a wrap fires the end, then the start", true, 0.9, 1.1, false, {"End", "Start"}},
                      StepCase{"a step over two passes fires each event per pass",
                               true,
                               0.4,
                               2.6,
                               false,
                               {"Middle", "End", "Start", "Middle", "End", "Start", "Middle"}},
                      StepCase{"in a later pass, by clip time", true, 3.2, 3.5, false, {"Middle"}},
                      StepCase{"not once the pass has moved on", true, 3.5, 3.9, false, {}}),
    testing_support::ByName{});

TEST(AnimationClip, SmallFrameStepsFireEveryEventOncePerPass) {
  const AnimationClip clip = MakeClip(true, {{0.0f, "Start"}, {0.3f, "Middle"}, {1.0f, "End"}});
  int start = 0, middle = 0, end = 0;
  double t = 0.0;
  bool fresh = true;
  // 1/7 s does not divide the length, so steps land everywhere in the pass.
  for (int frame = 0; frame < 75; ++frame) {
    std::vector<const AnimationEvent*> fired;
    // Only the first step includes its start. Later ones begin at the exact value the last one
    // ended at, so including it would fire an event lying there twice.
    ASSERT_TRUE(clip.CollectEvents(t, t + 1.0 / 7.0, fresh, fired, 100));
    fresh = false;
    t += 1.0 / 7.0;
    for (const auto* e : fired) {
      start += e->operation == "Start";
      middle += e->operation == "Middle";
      end += e->operation == "End";
    }
  }
  // 10.7 s of a one-second loop: eleven passes begun, ten ended.
  EXPECT_EQ(start, 11);
  EXPECT_EQ(middle, 11);
  EXPECT_EQ(end, 10);
}

TEST(AnimationClip, LocalTimeWrapsWhenLoopingAndHoldsOtherwise) {
  const AnimationClip looping = MakeClip(true, {}, 2.0f);
  const AnimationClip once = MakeClip(false, {}, 2.0f);
  // 5 s in a 2 s loop is 1 s into the third pass; at 4 s that pass has just begun, so the result
  // is 0, not 2. Without looping, time is held between 0 and the length.
  EXPECT_FLOAT_EQ(looping.LocalTime(5.0), 1.0f);
  EXPECT_FLOAT_EQ(looping.LocalTime(4.0), 0.0f);
  EXPECT_FLOAT_EQ(once.LocalTime(5.0), 2.0f);
  EXPECT_FLOAT_EQ(once.LocalTime(-1.0), 0.0f);
}

TEST(AnimationClip, LengthDefaultsToTheLastKeyOrEvent) {
  AnimationClip::Settings s;
  s.tracks.emplace_back(TrackTarget{"", TrackProperty::Float, "Image", "fillAmount"}, Interpolation::Linear,
                        std::vector<Keyframe<float>>{{0.0f, 0.0f}, {0.75f, 1.0f}});
  s.events.push_back({1.25f, "Done"});
  // No length is set: the last key lies at 0.75 and the event at 1.25, and the later one counts.
  EXPECT_FLOAT_EQ(AnimationClip(std::move(s)).length(), 1.25f);
}

TEST(AnimationClip, ARunawayStepStopsAtTheLimit) {
  const AnimationClip clip = MakeClip(true, {{0.005f, "Tick"}}, 0.01f);
  std::vector<const AnimationEvent*> fired;
  // 1000 s of a 0.01 s loop would fire about 100000 ticks. At the limit of 8 the call gives up and
  // returns false, and the events gathered so far stay in the list.
  EXPECT_FALSE(clip.CollectEvents(0.0, 1000.0, true, fired, 8));
  EXPECT_EQ(fired.size(), 8u);
}

}  // namespace
}  // namespace engine
