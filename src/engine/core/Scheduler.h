#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;
class Time;

/// Runs routines and delayed calls at phase 4 of the frame. Everything here is owned by a
/// component (or by nobody, for engine-level delayed calls such as a delayed Destroy) and stops
/// with it.
class Scheduler {
 public:
  explicit Scheduler(const Time& time) : _time(time) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  /// Starts the routine and runs it up to its first wait. Returns 0 if it finished at once.
  RoutineId Start(Routine routine, Component* owner);
  RoutineId StartHandle(Routine::Handle handle, Component* owner);
  void Stop(RoutineId id);
  void StopAll(const Component* owner);
  bool IsRunning(RoutineId id) const;
  std::size_t routineCount() const;

  using CallId = std::uint64_t;
  /// Calls `fn` once game time has advanced by `delay` (never in the current frame); repeats every
  /// `repeatRate` seconds when that is positive.
  /// `from` (the caller) names the call in the log should it throw.
  CallId Invoke(std::function<void()> fn, float delay, float repeatRate, Component* owner,
                const char* from = __builtin_FUNCTION());
  void CancelInvokes(const Component* owner);
  void CancelInvoke(CallId id);
  bool IsInvoking(const Component* owner) const;

  /// Resumes every routine whose wait is over and runs every due call, in start order.
  void Tick();
  /// The routine currently being resumed (children inherit its owner).
  Component* currentOwner() const { return _currentOwner; }
  const Time& time() const { return _time; }

 private:
  struct Entry {
    RoutineId id;
    Routine::Handle handle;
    Component* owner;  // may be null; checked through ownerRef
    Ref<Component> ownerRef;
    bool hasOwner;
    std::int64_t suspendedFrame;
    bool running = false;
    bool stopped = false;
  };
  struct Call {
    CallId id;
    std::function<void()> fn;
    double due;
    float repeat;
    std::int64_t scheduledFrame;
    Component* owner;
    const char* from;
    bool cancelled = false;
  };
  Entry* Find(RoutineId id);
  const Entry* Find(RoutineId id) const;
  bool Ready(const Entry& e) const;
  void Resume(Entry& e);
  void Collect();

  const Time& _time;
  std::vector<std::unique_ptr<Entry>> _entries;
  std::vector<std::unique_ptr<Call>> _calls;
  RoutineId _nextId = 1;
  CallId _nextCall = 1;
  Component* _currentOwner = nullptr;
  RoutineId _currentId = 0;
};

}  // namespace engine
