/*
 * Steps one animator through a shared state machine, keeping the playhead, the parameter values
 * and a possible cross-fade to itself. The parameter setters only store values, which count when
 * Advance next tests transitions. Advance tries a transition, moves the playhead, collects the
 * events in the span it crossed, then tries once more. State changes go through Enter, which
 * resets the playhead and starts or cancels a fade; the pose queries read what it and Advance left
 * behind.
 */
#include "engine/anim/StateMachinePlayback.h"

#include <algorithm>
#include <cassert>

namespace engine {

StateMachinePlayback::StateMachinePlayback(std::shared_ptr<const StateMachine> machine) : _machine(std::move(machine)) {
  assert(_machine && "StateMachinePlayback: needs a state machine");
  // A trigger starts unset even when its defaultValue is true; only booleans take their default.
  for (const auto& p : _machine->parameters()) _values.push_back(p.type == ParameterType::Bool && p.defaultValue);
  Enter(_machine->defaultState());
}

bool StateMachinePlayback::Play(std::string_view state) {
  const int index = _machine->FindState(state);
  if (index < 0) return false;
  Enter(index);
  return true;
}

int StateMachinePlayback::FindParameter(std::string_view name, ParameterType type) const {
  const int index = _machine->FindParameter(name);
  if (index < 0 || _machine->parameters()[static_cast<std::size_t>(index)].type != type) return -1;
  return index;
}

bool StateMachinePlayback::SetTrigger(std::string_view name) {
  const int index = FindParameter(name, ParameterType::Trigger);
  if (index < 0) return false;
  _values[static_cast<std::size_t>(index)] = true;
  return true;
}

bool StateMachinePlayback::ResetTrigger(std::string_view name) {
  const int index = FindParameter(name, ParameterType::Trigger);
  if (index < 0) return false;
  _values[static_cast<std::size_t>(index)] = false;
  return true;
}

bool StateMachinePlayback::SetBool(std::string_view name, bool value) {
  const int index = FindParameter(name, ParameterType::Bool);
  if (index < 0) return false;
  _values[static_cast<std::size_t>(index)] = value;
  return true;
}

bool StateMachinePlayback::GetBool(std::string_view name) const {
  const int index = FindParameter(name, ParameterType::Bool);
  return index >= 0 && _values[static_cast<std::size_t>(index)];
}

bool StateMachinePlayback::HasBool(std::string_view name) const {
  return FindParameter(name, ParameterType::Bool) >= 0;
}

bool StateMachinePlayback::IsTriggerSet(std::string_view name) const {
  const int index = FindParameter(name, ParameterType::Trigger);
  return index >= 0 && _values[static_cast<std::size_t>(index)];
}

void StateMachinePlayback::Enter(int state, float fadeDuration) {
  // A fade that starts during another fades from the state playing; the older one drops out.
  _fadeFrom = fadeDuration > 0.0f ? _state : -1;
  // Saved before the playhead is zeroed below, so the state being left goes on from where it was.
  // Play and the constructor pass no duration, which leaves _fadeFrom at -1 and ends a running
  // fade.
  _fadeFromTime = _time;
  _fadeDuration = fadeDuration;
  _fadeElapsed = 0.0f;
  _state = state;
  _time = 0.0;
  _fresh = true;
}

const AnimatorState* StateMachinePlayback::fadingFrom() const {
  return _fadeFrom < 0 ? nullptr : &_machine->states()[static_cast<std::size_t>(_fadeFrom)];
}

float StateMachinePlayback::fadingFromClipTime() const {
  const AnimatorState* from = fadingFrom();
  return from && from->clip ? from->clip->LocalTime(_fadeFromTime) : 0.0f;
}

float StateMachinePlayback::fadeWeight() const {
  // The divisor is above 0 here, because Enter sets _fadeFrom only for a positive duration. A 0.4
  // s fade that has run 0.1 s gives 0.25.
  return _fadeFrom < 0 ? 1.0f : std::min(1.0f, _fadeElapsed / _fadeDuration);
}

double StateMachinePlayback::normalizedTime() const {
  const auto& clip = state().clip;
  // A state with nothing to play has played all of it at once.
  if (!clip || clip->length() <= 0.0f) return 1.0;
  return _time / static_cast<double>(clip->length());
}

float StateMachinePlayback::clipTime() const {
  const auto& clip = state().clip;
  return clip ? clip->LocalTime(_time) : 0.0f;
}

bool StateMachinePlayback::ConditionsHold(const AnimatorTransition& t) const {
  for (const auto& c : t.conditions) {
    const auto i = static_cast<std::size_t>(c.parameter);
    const bool isTrigger = _machine->parameters()[i].type == ParameterType::Trigger;
    // A trigger condition ignores c.value: it just needs the trigger set.
    if (isTrigger ? !_values[i] : _values[i] != c.value) return false;
  }
  // The playhead does not wrap when a clip loops, so exit time 1.5 on a 2 s clip is met once _time
  // reaches 3 s.
  return !t.exitTime || normalizedTime() >= static_cast<double>(*t.exitTime);
}

bool StateMachinePlayback::TryTransition() {
  // The first transition that holds wins; triggers tested only by later ones stay set.
  for (const AnimatorTransition* t : _machine->TransitionsFrom(_state)) {
    const bool toSelf = t->to == _state;
    if (t->from == AnimatorTransition::kAnyState && toSelf && !t->canTransitionToSelf) continue;
    if (!ConditionsHold(*t)) continue;
    // Taking a transition uses up the triggers it tested, so one "Hit" plays one hit.
    for (const auto& c : t->conditions) {
      const auto i = static_cast<std::size_t>(c.parameter);
      if (_machine->parameters()[i].type == ParameterType::Trigger) _values[i] = false;
    }
    Enter(t->to, t->duration);
    return true;
  }
  return false;
}

bool StateMachinePlayback::Advance(float dt, std::vector<std::string>& firedOperations) {
  TryTransition();
  // Read after the first transition, which may have zeroed the playhead; otherwise the span given
  // to CollectEvents would start at the old state's time.
  const double from = _time;
  if (dt > 0.0f) {
    _time += static_cast<double>(dt) * static_cast<double>(state().speed);
    if (const AnimatorState* fading = fadingFrom()) {
      _fadeFromTime += static_cast<double>(dt) * static_cast<double>(fading->speed);
      _fadeElapsed += dt;
      if (_fadeElapsed >= _fadeDuration) _fadeFrom = -1;
    }
  }
  bool complete = true;
  if (const auto& clip = state().clip) {
    _eventScratch.clear();
    complete = clip->CollectEvents(from, _time, _fresh, _eventScratch, kMaxEventsPerAdvance);
    for (const AnimationEvent* e : _eventScratch) firedOperations.push_back(e->operation);
  }
  // Cleared before the second try, because Enter sets it again: a state entered there still has
  // its events at 0 due in the next Advance.
  _fresh = false;
  TryTransition();
  return complete;
}

}  // namespace engine
