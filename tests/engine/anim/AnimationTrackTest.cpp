/*
 * Checks the value an AnimationTrack gives at a time on, between and outside its keys, for floats,
 * quaternions, booleans and vectors. A track is built from a binding, an interpolation and a list
 * of keyframes, and Sample returns a variant, so each test has to std::get the same type that its
 * keys hold. The float cases run as one parameterised test over a shared three-key track, and the
 * other value types have a test each.
 */
#include "engine/anim/AnimationTrack.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include <glm/gtc/quaternion.hpp>

#include "support/CaseNames.h"

namespace engine {
namespace {

AnimationTrack FloatTrack(Interpolation interpolation) {
  // The segments differ in length (1 s and 2 s), so a sampler that forgot to divide by the
  // segment's own length would fail in the second one.
  return AnimationTrack({"", TrackProperty::Float, "Image", "color.a"}, interpolation,
                        std::vector<Keyframe<float>>{{0.0f, 0.0f}, {1.0f, 10.0f}, {3.0f, 20.0f}});
}

struct SampleCase {
  const char* name;
  Interpolation interpolation;
  float time;
  float expected;
};

void PrintTo(const SampleCase& c, std::ostream* os) {
  *os << "interpolation " << static_cast<int>(c.interpolation) << " at " << c.time;
}

class FloatSampling : public ::testing::TestWithParam<SampleCase> {};

TEST_P(FloatSampling, GivesTheValueBetweenItsKeys) {
  const auto c = GetParam();
  EXPECT_NEAR(std::get<float>(FloatTrack(c.interpolation).Sample(c.time)), c.expected, 1e-5f);
}

// Worked values: linear at 2.0 is halfway from 10 to 20, so 15. Smooth at 2.5 has u = 0.75, eased
// to 0.84375, so 18.4375. A time that is not a number must give the first key's value, although
// every comparison with it is false.
INSTANTIATE_TEST_SUITE_P(
    Cases, FloatSampling,
    ::testing::Values(
        SampleCase{"LinearBeforeTheFirstKey", Interpolation::Linear, -1.0f, 0.0f},  // before the first key
        SampleCase{"LinearInTheFirstSegment", Interpolation::Linear, 0.25f, 2.5f},
        SampleCase{"LinearOnAKey", Interpolation::Linear, 1.0f, 10.0f},                     // on a key
        SampleCase{"LinearInTheSecondSegment", Interpolation::Linear, 2.0f, 15.0f},         // second segment
        SampleCase{"LinearHeldAfterTheLastKey", Interpolation::Linear, 9.0f, 20.0f},        // held after the last key
        SampleCase{"SmoothEasedInTheFirstSegment", Interpolation::Smooth, 0.25f, 1.5625f},  // eased: 3u²−2u³
        SampleCase{"SmoothHalfway", Interpolation::Smooth, 0.5f, 5.0f},
        SampleCase{"SmoothInTheSecondSegment", Interpolation::Smooth, 2.5f, 18.4375f},
        SampleCase{"StepJustBeforeAKey", Interpolation::Step, 0.99f, 0.0f},
        SampleCase{"StepOnAKey", Interpolation::Step, 1.0f, 10.0f},
        SampleCase{"LinearAtATimeThatIsNotANumber", Interpolation::Linear, std::numeric_limits<float>::quiet_NaN(),
                   0.0f}),
    testing_support::ByName{});

TEST(AnimationTrack, RotationsTurnTheShortWayRound) {
  const glm::quat a = glm::angleAxis(glm::radians(350.0f), glm::vec3(0, 1, 0));
  const glm::quat b = glm::angleAxis(glm::radians(10.0f), glm::vec3(0, 1, 0));
  AnimationTrack track({"Head", TrackProperty::LocalRotation, "", ""}, Interpolation::Linear,
                       std::vector<Keyframe<glm::quat>>{{0.0f, a}, {1.0f, b}});
  const glm::quat mid = std::get<glm::quat>(track.Sample(0.5f));
  // Halfway between 350° and 10° is 0°, not 180°.
  EXPECT_NEAR(std::fabs(mid.w), 1.0f, 1e-5f);
  // A quarter of the 20° arc from 350° is 355°, or 5° the other way. glm::angle depends on the
  // sign of w, so the same rotation with its components negated would read 355.
  const glm::quat quarter = std::get<glm::quat>(track.Sample(0.25f));
  EXPECT_NEAR(glm::degrees(glm::angle(quarter)), 5.0f, 1e-3f);
}

TEST(AnimationTrack, FlagsStepEvenWhenAskedToBlend) {
  AnimationTrack track({"Screen", TrackProperty::Active, "", ""}, Interpolation::Linear,
                       std::vector<Keyframe<bool>>{{0.0f, false}, {0.5f, true}});
  EXPECT_EQ(track.interpolation(), Interpolation::Step);
  EXPECT_FALSE(std::get<bool>(track.Sample(0.49f)));
  EXPECT_TRUE(std::get<bool>(track.Sample(0.5f)));
}

TEST(AnimationTrack, VectorsBlendPerComponent) {
  AnimationTrack track({"", TrackProperty::LocalScale, "", ""}, Interpolation::Linear,
                       std::vector<Keyframe<glm::vec3>>{{0.0f, {1, 1, 1}}, {2.0f, {3, 1, -1}}});
  // u is 0.5 / 2 = 0.25, so x is 1 + 0.25 * 2 and z is 1 - 0.25 * 2.
  const glm::vec3 v = std::get<glm::vec3>(track.Sample(0.5f));
  EXPECT_FLOAT_EQ(v.x, 1.5f);
  EXPECT_FLOAT_EQ(v.y, 1.0f);
  EXPECT_FLOAT_EQ(v.z, 0.5f);
}

}  // namespace
}  // namespace engine
