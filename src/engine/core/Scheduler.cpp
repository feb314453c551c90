/*
 * Keeps coroutines and delayed calls in two lists and advances them from Tick. Starting a routine
 * runs it at once up to its first wait; the condition it leaves in its promise is what Ready tests
 * on later frames before Resume continues it. Ended entries and cancelled calls stay in the lists
 * until Collect at the end of Tick, so indices hold during the walk. Entries sit behind pointers,
 * so references to them survive when a routine starts another and the list grows.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Where a routine or delayed call ran, for the one log line of its exception.
std::string Describe(const char* kind, const char* function, const Component* owner) {
  const std::string what = std::string(kind) + " " + function;
  return owner ? DescribeCallback(*owner, what) : what;
}
}  // namespace

void Routine::promise_type::unhandled_exception() {
  // The routine ends here (its frame goes on to its final suspend); its owner and the frame go on.
  Engine* engine = Engine::TryGet();
  LogCurrentException(Describe("routine", function, engine ? engine->scheduler().currentOwner() : nullptr));
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  Scheduler& s = Engine::Get().scheduler();
  childId = s.StartHandle(child, s.currentOwner());
  // The scheduler now owns the child's frame, so the awaiter lets go of it.
  child = {};
  if (childId == 0) return false;  // the child ended at once: go on without suspending
  parent.promise().wait = WaitCondition{WaitCondition::Kind::Child, 0.0, childId, {}};
  return true;
}

// The deadline is fixed at the call: at time 10.0, Wait(0.5) is over at the first Tick with time
// 10.5 or later. Wait(0) still lasts until the next frame, because Ready refuses the frame of
// suspension.
WaitAwaiter Wait(float seconds) {
  return {{WaitCondition::Kind::GameTime, Engine::Get().time().time() + static_cast<double>(seconds), 0, {}}};
}
WaitAwaiter WaitRealtime(float seconds) {
  return {{WaitCondition::Kind::RealTime, Engine::Get().time().unscaledTime() + static_cast<double>(seconds), 0, {}}};
}
WaitAwaiter NextFrame() { return {{WaitCondition::Kind::NextFrame, 0.0, 0, {}}}; }
WaitAwaiter WaitUntil(std::function<bool()> predicate) {
  return {{WaitCondition::Kind::Predicate, 0.0, 0, std::move(predicate)}};
}

Scheduler::~Scheduler() {
  // A coroutine handle does not free its frame by itself, so frames still suspended are destroyed
  // here.
  for (auto& e : _entries) {
    if (e->handle) e->handle.destroy();
  }
}

RoutineId Scheduler::Start(Routine routine, Component* owner) { return StartHandle(routine.Release(), owner); }

RoutineId Scheduler::StartHandle(Routine::Handle handle, Component* owner) {
  if (!handle) return 0;
  auto entry = std::make_unique<Entry>(
      Entry{_nextId++, handle, owner, Ref<Component>(owner), owner != nullptr, _time.frameCount()});
  handle.promise().id = entry->id;
  Entry& e = *entry;
  _entries.push_back(std::move(entry));
  Resume(e);
  return e.handle ? e.id : 0;
}

Scheduler::Entry* Scheduler::Find(RoutineId id) {
  for (auto& e : _entries) {
    if (e->id == id && e->handle) return e.get();
  }
  return nullptr;
}
const Scheduler::Entry* Scheduler::Find(RoutineId id) const { return const_cast<Scheduler*>(this)->Find(id); }

bool Scheduler::IsRunning(RoutineId id) const {
  const Entry* e = Find(id);
  return e && !e->stopped;
}

std::size_t Scheduler::routineCount() const {
  return static_cast<std::size_t>(
      std::count_if(_entries.begin(), _entries.end(), [](const auto& e) { return e->handle && !e->stopped; }));
}

// A frame cannot be destroyed while it runs, so a routine that stops itself is just marked; it
// goes on to its next suspension, and Resume then destroys it.
void Scheduler::Stop(RoutineId id) {
  Entry* e = Find(id);
  if (!e) return;
  e->stopped = true;
  if (!e->running) {
    e->handle.destroy();
    e->handle = {};
  }
}

void Scheduler::StopAll(const Component* owner) {
  for (auto& e : _entries) {
    if (e->handle && e->hasOwner && e->owner == owner) Stop(e->id);
  }
}

Scheduler::CallId Scheduler::Invoke(std::function<void()> fn, float delay, float repeatRate, Component* owner,
                                    const char* from) {
  const CallId id = _nextCall++;
  _calls.push_back(std::make_unique<Call>(
      Call{id, std::move(fn), _time.time() + static_cast<double>(delay), repeatRate, _time.frameCount(), owner, from}));
  return id;
}

// Calls hold a plain owner pointer that Tick does not check, so this must run before an owner is
// freed. Null matches the calls nobody owns.
void Scheduler::CancelInvokes(const Component* owner) {
  for (auto& c : _calls) {
    if (c->owner == owner) c->cancelled = true;
  }
}

void Scheduler::CancelInvoke(CallId id) {
  for (auto& c : _calls) {
    if (c->id == id) c->cancelled = true;
  }
}

bool Scheduler::IsInvoking(const Component* owner) const {
  return std::any_of(_calls.begin(), _calls.end(),
                     [owner](const auto& c) { return !c->cancelled && c->owner == owner; });
}

bool Scheduler::Ready(const Entry& e) const {
  if (!e.handle || e.running || e.stopped) return false;
  // A routine that suspends in frame 7 is ready in frame 8 at the earliest.
  if (_time.frameCount() <= e.suspendedFrame) return false;
  const WaitCondition& w = e.handle.promise().wait;
  switch (w.kind) {
    case WaitCondition::Kind::None:
    case WaitCondition::Kind::NextFrame:
      return true;
    case WaitCondition::Kind::GameTime:
      return _time.time() >= w.until;
    case WaitCondition::Kind::RealTime:
      return _time.unscaledTime() >= w.until;
    case WaitCondition::Kind::Child:
      // Finished and stopped children both count. A child's entry comes after its parent's, so one
      // that ends during Tick in frame 20 lets the parent go on in frame 21.
      return Find(w.child) == nullptr;
    case WaitCondition::Kind::Predicate:
      return !w.predicate || w.predicate();
  }
  return true;
}

void Scheduler::Resume(Entry& e) {
  // Saved and restored because resumes nest: a routine that starts another is itself still inside
  // Resume.
  Component* previousOwner = std::exchange(_currentOwner, e.owner);
  const RoutineId previousId = std::exchange(_currentId, e.id);
  e.running = true;
  // Cleared before resuming, since the routine's next wait is written during the resume.
  e.handle.promise().wait = {};
  e.handle.resume();
  e.running = false;
  _currentOwner = previousOwner;
  _currentId = previousId;
  if (e.handle.done() || e.stopped) {
    e.handle.destroy();
    e.handle = {};
    return;
  }
  e.suspendedFrame = _time.frameCount();
}

void Scheduler::Tick() {
  // Fixed up front: routines started during this loop have already run to their first wait and are
  // left for the next Tick.
  const std::size_t count = _entries.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = *_entries[i];
    if (e.handle && e.hasOwner && !e.ownerRef) {
      Stop(e.id);  // owner freed without stopping it
      continue;
    }
    if (Ready(e)) Resume(e);
  }
  const std::size_t callCount = _calls.size();
  for (std::size_t i = 0; i < callCount; ++i) {
    Call& c = *_calls[i];
    if (c.cancelled || _time.frameCount() <= c.scheduledFrame || _time.time() < c.due) continue;
    if (c.repeat > 0.0f) {
      // Counted from the due time, not from now, so lateness does not add up: due 2.0, repeat 0.5,
      // run at 2.3 gives 2.5. After a long frame it catches up by one run per frame.
      c.due += static_cast<double>(c.repeat);
      c.scheduledFrame = _time.frameCount();
    } else {
      c.cancelled = true;
    }
    auto fn = c.fn;  // the call may cancel itself or add calls (growing _calls)
    const char* from = c.from;
    Component* owner = c.owner;
    Guard([&] { return Describe("delayed call from", from, owner); }, fn);
  }
  Collect();
}

void Scheduler::Collect() {
  std::erase_if(_entries, [](const auto& e) { return !e->handle; });
  std::erase_if(_calls, [](const auto& c) { return c->cancelled; });
}

}  // namespace engine
