#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

using RoutineId = std::uint64_t;

/// What a suspended routine waits for. Set by the awaitables below; read by the Scheduler.
struct WaitCondition {
  enum class Kind { None, GameTime, RealTime, NextFrame, Child, Predicate };
  Kind kind = Kind::None;
  double until = 0.0;
  RoutineId child = 0;
  std::function<bool()> predicate;
};

/// A resumable routine: a C++20 coroutine owned by a component and driven by the Scheduler at
/// phase 4 of the frame (engine/core/Engine.h). Write it as a member returning Routine and start it
/// with Component::StartRoutine, which runs it at once up to its first wait:
///
///     engine::Routine ScoreLogic::CountUp() {
///       while (_shown < _target) { ++_shown; co_await engine::Wait(0.01f); }
///     }
///
/// `co_await Wait(s)` waits s seconds of game time (stretched by the time scale, frozen at 0),
/// `co_await WaitRealtime(s)` s seconds of unscaled time, `co_await NextFrame()` one frame, and
/// `co_await OtherRoutine()` until that routine (started at once, owned by the same component) ends.
/// A routine never resumes in the frame in which it suspended. Deactivating or destroying its owner
/// stops it; its frame (with its locals) is destroyed then.
class Routine {
 public:
  struct promise_type {
    /// The routine's function, named in the log when it throws. (The builtin, not
    /// std::source_location, so that clang 14 with this standard library builds it too.)
    explicit promise_type(const char* where = __builtin_FUNCTION()) : function(where) {}
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    WaitCondition wait;
    RoutineId id = 0;
    const char* function;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (_handle) _handle.destroy();
      _handle = std::exchange(other._handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (_handle) _handle.destroy();  // never started
  }
  Handle Release() { return std::exchange(_handle, {}); }

  /// Awaiting a routine from another runs it as a child and waits for its end.
  struct ChildAwaiter {
    Handle child;
    RoutineId childId = 0;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

 private:
  explicit Routine(Handle h) : _handle(h) {}
  Handle _handle;
};

struct WaitAwaiter {
  WaitCondition condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = std::move(condition); }
  void await_resume() const noexcept {}
};

/// Game-time wait, measured from the current frame's game time.
WaitAwaiter Wait(float seconds);
/// Unscaled (real) time wait.
WaitAwaiter WaitRealtime(float seconds);
/// Resumes in the next frame.
WaitAwaiter NextFrame();
/// Resumes in the first later frame in which `predicate` holds.
WaitAwaiter WaitUntil(std::function<bool()> predicate);

}  // namespace engine
