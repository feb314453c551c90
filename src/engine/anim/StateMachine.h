#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class ParameterType { Trigger, Bool };

/// A value the game sets on an animator. A trigger stays set until a transition that tests it is
/// taken (or it is reset); a boolean keeps its value.
struct AnimatorParameter {
  std::string name;
  ParameterType type = ParameterType::Trigger;
  bool defaultValue = false;
};

/// Holds when the parameter is set (trigger) or equals `value` (boolean).
struct TransitionCondition {
  int parameter = -1;
  bool value = true;
};

/// A move to state `to` when every condition holds and, if `exitTime` is given, once the state
/// has played that many lengths of its clip (1: its end). `from` is a state index, or kAnyState:
/// then it is tested in every state, before that state's own transitions, and never leads back
/// into the state already playing unless `canTransitionToSelf` (which then restarts it). With a
/// `duration` (seconds) the pose cross-fades from the state left to the new one over that time.
struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;
  int to = 0;
  std::vector<TransitionCondition> conditions;
  std::optional<float> exitTime;
  bool canTransitionToSelf = false;
  float duration = 0.0f;
};

/// A named state playing a clip (none: it holds the pose) at `speed` times clip time.
struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;
  float speed = 1.0f;
};

/// The shared, immutable definition of an animator: parameters, states, transitions and the
/// state it starts in. Each Animator plays it through its own StateMachinePlayback.
class StateMachine {
 public:
  struct Settings {
    std::string name;  ///< the asset name, for log lines
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;
  };

  /// At least one state; every index in range; state and parameter names unique; conditions test
  /// parameters of matching kinds (the JSON reader reports data that breaks this).
  explicit StateMachine(Settings settings);
  // The transition lists point into this object's own settings.
  StateMachine(const StateMachine&) = delete;
  StateMachine& operator=(const StateMachine&) = delete;

  const std::string& name() const { return _s.name; }
  const std::vector<AnimatorParameter>& parameters() const { return _s.parameters; }
  const std::vector<AnimatorState>& states() const { return _s.states; }
  const std::vector<AnimatorTransition>& transitions() const { return _s.transitions; }
  int defaultState() const { return _s.defaultState; }

  /// -1 when there is none of that name.
  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;

  /// The transitions to test in `state`, in order: every any-state one, then the state's own.
  const std::vector<const AnimatorTransition*>& TransitionsFrom(int state) const {
    return _outgoing[static_cast<std::size_t>(state)];
  }

 private:
  Settings _s;
  std::vector<std::vector<const AnimatorTransition*>> _outgoing;
};

}  // namespace engine
