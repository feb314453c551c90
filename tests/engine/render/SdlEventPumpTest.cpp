/*
 * Feeds made-up SDL events through SDL's real queue and checks what Input reports for them. Push
 * puts an event in the queue, Frame lets the pump carry the waiting events into Input and begins
 * an input frame, and the test then reads touches, buttons or keys. The queue belongs to the whole
 * process, so SetUp empties it before each test. Finger positions are scaled by the window's 1000
 * x 500 pixels.
 */
#include "engine/render/SdlEventPump.h"

#include <memory>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

/// Real SDL events through SDL's own queue, on the offscreen video driver.
class SdlEventPumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowSettings settings;
    settings.headless = true;
    settings.size = {1000, 500};
    auto created = Window::Create(settings);
    ASSERT_TRUE(created) << created.error();
    window = std::move(created.value());
    // Making the window can itself queue events, so the flush comes after it.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  // SDL copies the event into its queue, so a local copy is enough. A result of 1 means it was
  // queued; 0 would mean a filter dropped it.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // Takes x and y as SDL reports them for fingers, as fractions 0..1 of the window rather than
  // pixels.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  // The state field stays 0 even for a press, so the pump has to tell down from up by the event's
  // type. A which of SDL_TOUCH_MOUSEID marks a click that SDL made from a touch.
  static SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
  }
  /// Pumps what was pushed and starts the next input frame.
  void Frame() {
    // Pumping comes first because queued input takes effect at BeginFrame; the other way round,
    // each check would see its events one frame late. The pump's result is dropped here.
    pump.Pump(input, window.get());
    input.BeginFrame();
  }

  std::unique_ptr<Window> window;
  Input input;
  SdlEventPump pump;
};

TEST_F(SdlEventPumpTest, FingerTapIsBeganThenEnded) {
  input.SetMouseActsAsTouch(false);
  Push(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
  Push(Finger(SDL_FINGERUP, 77, 0.5f, 0.25f));
  // Both events arrive in one pump, yet the touch must show as Began for this frame and as Ended
  // in the next, so a quick tap is not lost.
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(500, 125));  // normalised → pixels
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(SdlEventPumpTest, DragGoesBeganMovedStationaryEnded) {
  input.SetMouseActsAsTouch(false);
  struct Step {
    std::vector<SDL_Event> events;
    TouchPhase phase;
    glm::vec2 position;
  };
  // Each step carries on the touch left by the one before. The two motions in the second step fall
  // in one frame and the later one wins: (0.3 * 1000, 0.2 * 500) = (300, 100).
  const Step steps[] = {
      {{Finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f)}, TouchPhase::Began, {100, 50}},
      {{Finger(SDL_FINGERMOTION, 5, 0.2f, 0.1f), Finger(SDL_FINGERMOTION, 5, 0.3f, 0.2f)},
       TouchPhase::Moved,
       {300, 100}},
      {{}, TouchPhase::Stationary, {300, 100}},
      {{Finger(SDL_FINGERUP, 5, 0.3f, 0.2f)}, TouchPhase::Ended, {300, 100}},
  };
  for (const Step& step : steps) {
    for (const SDL_Event& e : step.events) Push(e);
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, step.phase);
    EXPECT_EQ(input.GetTouch(0).position, step.position);
  }
}

TEST_F(SdlEventPumpTest, TwoFingersGetSmallDistinctIds) {
  input.SetMouseActsAsTouch(false);
  Push(Finger(SDL_FINGERDOWN, 1001, 0.1f, 0.1f));
  Push(Finger(SDL_FINGERDOWN, 2002, 0.9f, 0.9f));
  Frame();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input.GetTouch(1).fingerId, 1);
  Push(Finger(SDL_FINGERUP, 1001, 0.1f, 0.1f));
  // The first of these two frames shows the lifted finger as Ended; the second removes it and
  // frees id 0.
  Frame();
  Frame();
  Push(Finger(SDL_FINGERDOWN, 3003, 0.5f, 0.5f));
  Frame();
  ASSERT_EQ(input.touchCount(), 2);
  // Finger 2002 has moved up to index 0, so the new finger is at index 1 although its id is 0.
  EXPECT_EQ(input.GetTouch(1).fingerId, 0) << "a freed id is given again";
}

TEST_F(SdlEventPumpTest, MouseButtonsPointerWheelAndKeys) {
  input.SetMouseActsAsTouch(false);
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 40;
  move.motion.y = 60;
  Push(move);
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 40, 60));
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // The whole-number y stays 0, so the scroll must come from preciseY, and the flipped direction
  // turns 2 into -2.
  wheel.wheel.preciseY = 2.0f;
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  Push(wheel);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_e;
  Push(key);
  Frame();
  EXPECT_TRUE(input.GetMouseButtonDown(1));
  EXPECT_FALSE(input.GetMouseButton(0));
  EXPECT_EQ(input.mousePosition(), glm::vec2(40, 60));
  EXPECT_FLOAT_EQ(input.scrollDelta(), -2.0f);
  EXPECT_TRUE(input.GetKeyDown(Key::E));
  key.key.repeat = 1;  // held keys repeat; they went down only once
  Push(key);
  // The relative motion fields stay 0, so the axis has to come from the positions: 50 - 40 = 10
  // pixels gives 1.0.
  move.motion.x = 50;
  Push(move);
  Frame();
  EXPECT_FALSE(input.GetKeyDown(Key::E));
  EXPECT_TRUE(input.GetKey(Key::E));
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 1.0f);
}

TEST_F(SdlEventPumpTest, MouseIsFingerZeroInTouchModeAndTouchMadeMouseIsDropped) {
  input.SetMouseActsAsTouch(true);
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  Push(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20));
  Frame();
  Frame();
  ASSERT_EQ(input.touchCount(), 0);

  // SDL also reports a touch as a mouse click; only the finger may count.
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20, SDL_TOUCH_MOUSEID));
  Frame();
  EXPECT_FALSE(input.GetMouseButtonDown(0));
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(SdlEventPumpTest, QuitAndFocusLoss) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  // Calls the pump directly, since Frame would drop the quit flag.
  EXPECT_TRUE(pump.Pump(input, window.get()).quit);

  // Queued straight into Input, so SDL has no key-up to deliver: the focus event alone has to
  // release the key.
  input.QueueKey(Key::Space, true);
  input.BeginFrame();
  ASSERT_TRUE(input.GetKey(Key::Space));
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(focus);
  Frame();
  EXPECT_FALSE(input.GetKey(Key::Space)) << "a key released in another window must not stay held";
}

}  // namespace
}  // namespace engine
