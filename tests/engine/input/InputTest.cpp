/*
 * Queues touch and key events on an Input and checks what the following frames report. Queued
 * events are read back after BeginFrame, so the tests queue, begin a frame and then look. Down and
 * up are reports of a single frame, while held lasts between them.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

namespace {

using engine::Input;
using engine::TouchPhase;

TEST(InputTest, TheFirstFingerOfATouchScreenAlsoDrivesThePointer) {
  Input input;
  input.SetMouseActsAsTouch(false);
  input.QueueTouch(0, TouchPhase::Began, {100, 100});
  input.BeginFrame();
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_EQ(input.mousePosition(), glm::vec2(100, 100));
  EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f) << "touching down somewhere is no movement";
  input.QueueTouch(0, TouchPhase::Moved, {130, 90});
  input.BeginFrame();
  EXPECT_TRUE(input.GetMouseButton(0));
  // The finger went 30 to the right and its y fell from 100 to 90. The axes give 3 and +1, so they
  // scale by 0.1 and count upward movement as positive.
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), 1.0f);
  EXPECT_EQ(input.touches().front().phase, TouchPhase::Moved);
  input.QueueTouch(1, TouchPhase::Began, {500, 500});  // a second finger leaves the pointer alone
  input.QueueTouch(0, TouchPhase::Ended, {130, 90});
  input.BeginFrame();
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  EXPECT_EQ(input.mousePosition(), glm::vec2(130, 90));
  // The finger that ended is still listed in the frame that reports its end, beside the new one.
  EXPECT_EQ(input.touchCount(), 2);
}

TEST(InputTest, ATouchThatBeginsAndEndsInOneFrameIsSeenAsBeganThenEnded) {
  Input input;
  input.QueueTouch(3, TouchPhase::Began, {10, 10});
  input.QueueTouch(3, TouchPhase::Ended, {10, 10});
  input.BeginFrame();
  ASSERT_EQ(input.touchCount(), 1);
  // The argument is an index into the current touches, not the finger's id, which is 3 here.
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  // Nothing was queued in between: the end was held back from the first frame.
  input.BeginFrame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  input.BeginFrame();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST(InputTest, KeysAndButtonsReportDownHeldAndUpOnce) {
  Input input;
  input.QueueKey(engine::Key::E, true);
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyDown(engine::Key::E));
  input.BeginFrame();
  EXPECT_FALSE(input.GetKeyDown(engine::Key::E));
  EXPECT_TRUE(input.GetKey(engine::Key::E));
  input.QueueKey(engine::Key::E, false);
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyUp(engine::Key::E));
  EXPECT_EQ(engine::KeyFromName("escape"), engine::Key::Escape);
  EXPECT_EQ(engine::KeyFromName("5"), engine::Key::Num5);
  EXPECT_EQ(engine::KeyFromName("Banana"), engine::Key::Unknown);
}

}  // namespace
