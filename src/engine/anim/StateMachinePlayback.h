#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/StateMachine.h"

namespace engine {

/// One animator's run through a StateMachine: the state playing, how long it has played, and the
/// parameter values. Knows nothing of objects; the Animator applies the pose and calls the events.
class StateMachinePlayback {
 public:
  /// Starts in the machine's default state with every parameter at its default.
  explicit StateMachinePlayback(std::shared_ptr<const StateMachine> machine);

  /// Most events one Advance reports; the rest of a runaway step (a tiny looping clip at a huge
  /// speed) are dropped with a warning from the animator.
  static constexpr std::size_t kMaxEventsPerAdvance = 256;

  /// Enters the state of that name from its beginning (also when it is the one playing). False,
  /// and nothing changes, when there is none.
  bool Play(std::string_view state);
  /// False when the machine has no parameter of that name and kind.
  bool SetTrigger(std::string_view name);
  bool ResetTrigger(std::string_view name);
  bool SetBool(std::string_view name, bool value);
  /// The boolean's value; false when there is none (see HasBool).
  bool GetBool(std::string_view name) const;
  bool HasBool(std::string_view name) const;
  bool IsTriggerSet(std::string_view name) const;

  /// One frame: takes a transition whose conditions now hold, moves the playhead by
  /// `dt` × the state's speed, appends the operations of the events it passed (in firing order),
  /// then takes a transition the new time allows (an exit time reached). At most one transition
  /// before and one after the step. Returns false when events were dropped (see
  /// kMaxEventsPerAdvance).
  bool Advance(float dt, std::vector<std::string>& firedOperations);

  const StateMachine& machine() const { return *_machine; }
  const std::shared_ptr<const StateMachine>& machinePtr() const { return _machine; }
  int currentState() const { return _state; }
  const AnimatorState& state() const { return _machine->states()[static_cast<std::size_t>(_state)]; }
  const std::string& stateName() const { return state().name; }
  /// Seconds of clip time since the state was entered.
  double stateTime() const { return _time; }
  /// Lengths of the clip played since the state was entered (1 at the end of the first pass).
  double normalizedTime() const;
  /// Where in its clip the state's pose is sampled.
  float clipTime() const;

  /// During a cross-fade: the state being left (it goes on playing, without events, until the
  /// fade ends), where its clip is sampled, and how far the fade has come (0: all the old state,
  /// 1: all the new). Null / 1 when not fading.
  const AnimatorState* fadingFrom() const;
  float fadingFromClipTime() const;
  float fadeWeight() const;

 private:
  void Enter(int state, float fadeDuration = 0.0f);
  bool TryTransition();
  bool ConditionsHold(const AnimatorTransition& t) const;
  int FindParameter(std::string_view name, ParameterType type) const;

  std::shared_ptr<const StateMachine> _machine;
  std::vector<bool> _values;  // one per parameter: trigger set / boolean value
  std::vector<const AnimationEvent*> _eventScratch;
  int _state = 0;
  double _time = 0.0;
  bool _fresh = true;  // no step taken since the state was entered: events at 0 are still due
  int _fadeFrom = -1;  // the state being faded out, or -1
  double _fadeFromTime = 0.0;
  float _fadeDuration = 0.0f;
  float _fadeElapsed = 0.0f;
};

}  // namespace engine
