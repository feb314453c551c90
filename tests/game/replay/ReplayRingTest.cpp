/*
 * Checks the ring that stores the poses of the last few frames, by slot, for a replay. A caller
 * opens a frame with BeginFrame and then Puts each body into its slot; a slot not Put in that
 * frame reads as absent there. Once the ring is full, a new frame pushes out the oldest, and index
 * 0 moves on to the next. A table of cases covers storage and slot use; single tests cover memory,
 * free slots, sampling between frames and the packing of poses.
 */
#include "game/replay/ReplayRing.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "support/CaseNames.h"

namespace game {
namespace {

// Each poseOfFrame and inUse list below needs kSlots entries, since the test indexes them by slot
// without a bounds check.
constexpr int kSlots = 4;
constexpr int kFrames = 5;

// The pose encodes its own frame and slot, so a mix-up of either shows as a wrong x or y.
glm::vec3 At(int frame, int slot) { return {static_cast<float>(frame), static_cast<float>(slot), -0.5f}; }
glm::quat Turn(int frame) { return glm::angleAxis(0.1f * static_cast<float>(frame), glm::vec3(0, 1, 0)); }

/// One frame put into the ring: its time and the slots that hold a body.
struct Frame {
  // Slots outside the ring may be listed too; one case does so to show that they are ignored.
  double time;
  std::vector<int> slots;
};

/// What one stored frame must read back: the time and, per slot, the frame number whose pose it
/// holds (-1: absent).
struct Expected {
  double time;
  // Counts frames as they were put in, not by ring index: after seven frames into a ring of five,
  // index 0 holds frame 2.
  std::vector<int> poseOfFrame;
};

struct RingCase {
  std::string name;
  std::vector<Frame> frames;
  std::vector<Expected> stored;  ///< oldest first
  std::vector<bool> inUse;       ///< per slot, after the last frame
};

// GoogleTest calls this to print a parameter; without it, a failure would show the struct's raw
// bytes.
void PrintTo(const RingCase& c, std::ostream* os) { *os << c.name; }

class ReplayRingTable : public ::testing::TestWithParam<RingCase> {};

TEST_P(ReplayRingTable, KeepsTheNewestFramesWithEachBodyWhereItWas) {
  const RingCase& c = GetParam();
  ReplayRing ring(kSlots, kFrames);
  for (std::size_t f = 0; f < c.frames.size(); ++f) {
    ring.BeginFrame(c.frames[f].time);
    for (const int s : c.frames[f].slots) ring.Put(s, At(static_cast<int>(f), s), Turn(static_cast<int>(f)));
  }
  // Must stop the test on a mismatch, because the loop below reads a frame for each expected one.
  ASSERT_EQ(ring.frameCount(), static_cast<int>(c.stored.size()));
  for (std::size_t i = 0; i < c.stored.size(); ++i) {
    const int index = static_cast<int>(i);
    EXPECT_DOUBLE_EQ(ring.FrameTime(index), c.stored[i].time) << "frame " << i;
    for (int s = 0; s < kSlots; ++s) {
      const int from = c.stored[i].poseOfFrame[static_cast<std::size_t>(s)];
      const std::optional<Pose> pose = ring.At(index, s);
      if (from < 0) {
        EXPECT_FALSE(pose) << "frame " << i << " slot " << s << " should be empty";
        continue;
      }
      ASSERT_TRUE(pose) << "frame " << i << " slot " << s;
      // Positions may come back slightly rounded, so they need only agree within 1/128.
      EXPECT_NEAR(pose->position.x, At(from, s).x, 1.0 / 128) << "frame " << i << " slot " << s;
      EXPECT_NEAR(pose->position.y, At(from, s).y, 1.0 / 128);
      // The absolute value accepts -q, which is the same rotation as q.
      EXPECT_NEAR(std::abs(glm::dot(pose->rotation, Turn(from))), 1.0f, 1e-4f);
    }
  }
  // A slot counts as in use while any stored frame holds it, even if the newest does not. Slot 3
  // stays in use after its body is gone and frees only when its last frame drops out.
  for (int s = 0; s < kSlots; ++s) EXPECT_EQ(ring.InUse(s), c.inUse[static_cast<std::size_t>(s)]) << "slot " << s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayRingTable,
    ::testing::Values(
        RingCase{"a ring not yet full keeps every frame",
                 {{0.0, {0, 1}}, {0.1, {0, 1}}},
                 {{0.0, {0, 0, -1, -1}}, {0.1, {1, 1, -1, -1}}},
                 {true, true, false, false}},
        RingCase{"a full ring drops its oldest frames as new ones come",
                 {{0.0, {0}}, {0.1, {0}}, {0.2, {0}}, {0.3, {0}}, {0.4, {0}}, {0.5, {0}}, {0.6, {0}}},
                 {{0.2, {2, -1, -1, -1}},
                  {0.3, {3, -1, -1, -1}},
                  {0.4, {4, -1, -1, -1}},
                  {0.5, {5, -1, -1, -1}},
                  {0.6, {6, -1, -1, -1}}},
                 {true, false, false, false}},
        RingCase{"a body born within the ring is absent before its first frame",
                 {{0.0, {0}}, {0.1, {0}}, {0.2, {0, 2}}, {0.3, {0, 2}}},
                 {{0.0, {0, -1, -1, -1}}, {0.1, {1, -1, -1, -1}}, {0.2, {2, -1, 2, -1}}, {0.3, {3, -1, 3, -1}}},
                 {true, false, true, false}},
        RingCase{"a body destroyed within the ring is present until its last frame",
                 {{0.0, {0, 3}}, {0.1, {0, 3}}, {0.2, {0}}, {0.3, {0}}},
                 {{0.0, {0, -1, -1, 0}}, {0.1, {1, -1, -1, 1}}, {0.2, {2, -1, -1, -1}}, {0.3, {3, -1, -1, -1}}},
                 {true, false, false, true}},
        RingCase{"a destroyed body's slot frees once its last frame has left the ring",
                 {{0.0, {0, 3}}, {0.1, {0}}, {0.2, {0}}, {0.3, {0}}, {0.4, {0}}, {0.5, {0}}},
                 {{0.1, {1, -1, -1, -1}},
                  {0.2, {2, -1, -1, -1}},
                  {0.3, {3, -1, -1, -1}},
                  {0.4, {4, -1, -1, -1}},
                  {0.5, {5, -1, -1, -1}}},
                 {true, false, false, false}},
        RingCase{"a slot out of range is ignored",
                 {{0.0, {0, kSlots, -1}}},
                 {{0.0, {0, -1, -1, -1}}},
                 {true, false, false, false}}),
    testing_support::ByName{});

TEST(ReplayRingTest, TheMemoryIsTakenOnceAtItsSize) {
  ReplayRing ring(130, 750);
  const std::size_t bytes = ring.bytes();
  for (int f = 0; f < 2000; ++f) {
    ring.BeginFrame(0.02 * f);
    // The modulo keeps x below 100, inside the ±256 that a packed position can hold.
    for (int s = 0; s < 130; ++s) ring.Put(s, At(f % 100, s), Turn(f));
  }
  EXPECT_EQ(ring.bytes(), bytes);
  EXPECT_EQ(ring.frameCount(), 750);
  // Of 2000 frames the last 750 remain, so the oldest is number 1250, at 25 s.
  EXPECT_DOUBLE_EQ(ring.oldestTime(), 0.02 * 1250);
}

TEST(ReplayRingTest, AFreeSlotIsOneNoStoredFrameHoldsAndNoCallerHasTaken) {
  ReplayRing ring(3, 2);
  ring.BeginFrame(0.0);
  ring.Put(0, {}, glm::quat(1, 0, 0, 0));
  // The argument marks slots that callers have claimed but not yet Put. It may be shorter than the
  // ring, and slots beyond its end count as unclaimed. Slot 0 is held by the stored frame, so the
  // search gives 1, then 2 once 1 is claimed, then -1.
  EXPECT_EQ(ring.FreeSlot({}), 1);
  EXPECT_EQ(ring.FreeSlot({false, true}), 2);
  EXPECT_EQ(ring.FreeSlot({false, true, true}), -1);
  ring.Put(1, {}, glm::quat(1, 0, 0, 0));
  ring.Put(2, {}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(ring.FreeSlot({}), -1) << "every slot is held";
}

TEST(ReplayRingTest, ASampleBetweenFramesBlendsAndAnAbsentBodyStaysAbsent) {
  ReplayRing ring(2, 4);
  ring.BeginFrame(1.0);
  ring.Put(0, {0, 0, 0}, glm::quat(1, 0, 0, 0));
  ring.BeginFrame(1.2);
  ring.Put(0, {2, 0, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  ring.Put(1, {5, 5, 5}, glm::quat(1, 0, 0, 0));
  // 1.1 lies halfway between the frames: x goes from 0 to 2 and gives 1, the turn from 0° to 90°
  // gives 45°.
  const std::optional<Pose> middle = ring.Sample(1.1, 0);
  ASSERT_TRUE(middle);
  EXPECT_NEAR(middle->position.x, 1.0f, 1e-3f);
  EXPECT_NEAR(glm::degrees(glm::angle(middle->rotation)), 45.0f, 0.1f);
  // A blend needs the body in both frames; with only the later one there is no pose, rather than a
  // jump to it. At exactly 1.2 the later frame is enough.
  EXPECT_FALSE(ring.Sample(1.1, 1)) << "not born yet at the earlier frame";
  EXPECT_TRUE(ring.Sample(1.2, 1));
  EXPECT_NEAR(ring.Sample(9.0, 0)->position.x, 2.0f, 1e-3f) << "after the end: the last frame";
  EXPECT_NEAR(ring.Sample(0.0, 0)->position.x, 0.0f, 1e-3f) << "before the start: the first frame";
}

TEST(ReplayRingTest, PosesOutOfRangeOrBrokenPackToSomethingDrawable) {
  const std::optional<Pose> far =
      ReplayRing::Unpack(ReplayRing::Pack({1000.0f, -1000.0f, 3.0f}, glm::quat(1, 0, 0, 0)));
  ASSERT_TRUE(far);
  // Coordinates beyond the range are clamped to its edge, not wrapped.
  EXPECT_NEAR(far->position.x, 256.0f, 0.01f);
  EXPECT_NEAR(far->position.y, -256.0f, 0.01f);
  const float nan = std::nanf("");
  const std::optional<Pose> broken = ReplayRing::Unpack(ReplayRing::Pack({nan, 0, 0}, glm::quat(nan, nan, nan, nan)));
  // An empty result from Unpack means absent, so NaN input must not produce one: the position
  // falls back to 0 and the rotation to identity.
  ASSERT_TRUE(broken) << "a broken pose is still a present body";
  EXPECT_EQ(broken->position.x, 0.0f);
  EXPECT_NEAR(broken->rotation.w, 1.0f, 1e-6f);
}

}  // namespace
}  // namespace game
