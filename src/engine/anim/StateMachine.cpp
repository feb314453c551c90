/*
 * Takes over an animator's definition, checks its indices with asserts and builds, for each state,
 * the list of transitions to test in it. The lists hold pointers into the owned settings, so the
 * transitions vector must stay unchanged once construction ends. Name lookups are linear scans
 * that return an index.
 */
#include "engine/anim/StateMachine.h"

#include <cassert>

namespace engine {

StateMachine::StateMachine(Settings settings) : _s(std::move(settings)) {
  assert(!_s.states.empty() && "StateMachine: a state machine needs at least one state");
  assert(_s.defaultState >= 0 && _s.defaultState < static_cast<int>(_s.states.size()) &&
         "StateMachine: the default state index is out of range");
  const int stateCount = static_cast<int>(_s.states.size());
  _outgoing.resize(_s.states.size());
  for (const auto& t : _s.transitions) {
    assert(t.to >= 0 && t.to < stateCount && "StateMachine: a transition leads to no state");
    assert((t.from == AnimatorTransition::kAnyState || (t.from >= 0 && t.from < stateCount)) &&
           "StateMachine: a transition starts from no state");
    for ([[maybe_unused]] const auto& c : t.conditions)
      assert(c.parameter >= 0 && c.parameter < static_cast<int>(_s.parameters.size()) &&
             "StateMachine: a condition tests no parameter");
    if (t.from != AnimatorTransition::kAnyState) continue;
    for (auto& list : _outgoing) list.push_back(&t);
  }
  // Added in a second pass so that any-state transitions come first whatever the order in the
  // settings: given 0 to 1 and then any to 2, state 0 tests any to 2 first.
  for (const auto& t : _s.transitions)
    if (t.from != AnimatorTransition::kAnyState) _outgoing[static_cast<std::size_t>(t.from)].push_back(&t);
  (void)stateCount;
}

int StateMachine::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < _s.states.size(); ++i)
    if (_s.states[i].name == name) return static_cast<int>(i);
  return -1;
}

int StateMachine::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < _s.parameters.size(); ++i)
    if (_s.parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace engine
