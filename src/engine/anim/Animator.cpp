#include "engine/anim/Animator.h"

#include <exception>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

void Animator::OnEnable() {
  if (auto* system = Engine::Get().GetSubsystem<AnimationSystem>()) {
    system->Add(*this);
    return;
  }
  Log::Warning("Animator on " + transform().Path() + ": no AnimationSystem in the engine, so it does not play");
}

void Animator::OnDisable() {
  if (auto* system = Engine::Get().GetSubsystem<AnimationSystem>()) system->Remove(*this);
}

StateMachinePlayback* Animator::Playback() const {
  if (!stateMachine) return nullptr;
  if (_playbackFor != stateMachine.ptr) {
    _playback = std::make_unique<StateMachinePlayback>(stateMachine.ptr);
    _playbackFor = stateMachine.ptr;
  }
  return _playback.get();
}

void Animator::SetStateMachine(Asset<StateMachine> machine) {
  stateMachine = std::move(machine);
  _playback.reset();
  _playbackFor.reset();
  _bindings.clear();
  _boundFor.reset();
}

std::string Animator::Describe() const {
  return "Animator on " + transform().Path() + " (" + (stateMachine ? stateMachine.name : std::string("no state machine")) + ")";
}

void Animator::WarnUnknown(const char* kind, std::string_view name) const {
  Log::Warning(Describe() + ": no " + kind + " \"" + std::string(name) + "\"");
}

bool Animator::Play(std::string_view state) {
  StateMachinePlayback* playback = Playback();
  if (playback && playback->Play(state)) return true;
  WarnUnknown("state", state);
  return false;
}

void Animator::SetTrigger(std::string_view name) {
  StateMachinePlayback* playback = Playback();
  if (!playback || !playback->SetTrigger(name)) WarnUnknown("trigger", name);
}

void Animator::ResetTrigger(std::string_view name) {
  StateMachinePlayback* playback = Playback();
  if (!playback || !playback->ResetTrigger(name)) WarnUnknown("trigger", name);
}

void Animator::SetBool(std::string_view name, bool value) {
  StateMachinePlayback* playback = Playback();
  if (!playback || !playback->SetBool(name, value)) WarnUnknown("boolean", name);
}

bool Animator::GetBool(std::string_view name) const {
  StateMachinePlayback* playback = Playback();
  if (playback && playback->HasBool(name)) return playback->GetBool(name);
  WarnUnknown("boolean", name);
  return false;
}

std::string_view Animator::currentStateName() const {
  StateMachinePlayback* playback = Playback();
  return playback ? std::string_view(playback->stateName()) : std::string_view();
}

double Animator::stateTime() const {
  StateMachinePlayback* playback = Playback();
  return playback ? playback->stateTime() : 0.0;
}

void Animator::Advance(float dt) {
  StateMachinePlayback* playback = Playback();
  if (!playback) return;
  if (_boundFor != stateMachine.ptr) BindAll();
  _fired.clear();
  if (!playback->Advance(dt * speed, _fired))
    Log::Warning(Describe() + ": more than " + std::to_string(StateMachinePlayback::kMaxEventsPerAdvance) +
                 " events in one frame in state \"" + playback->stateName() + "\"; the rest were dropped");
  ApplyPose();
  CallEvents();
}

void Animator::BindAll() {
  _boundFor = stateMachine.ptr;
  _bindings.clear();
  // Every clip is bound at once, before any of them moves a target, so each target's rest pose
  // is the one it had before animation began, whichever state plays first.
  for (const auto& state : stateMachine->states()) {
    if (!state.clip) continue;
    bool seen = false;
    for (const auto& b : _bindings) seen = seen || b.clip == state.clip.get();
    if (!seen) BindClip(*state.clip);
  }
}

void Animator::BindClip(const AnimationClip& clip) {
  ClipBinding bound{&clip, {}};
  for (const AnimationTrack& track : clip.tracks()) {
    const TrackTarget& target = track.target();
    Transform* t = target.path.empty() ? &transform() : transform().Find(target.path);
    if (!t) {
      Log::Warning(Describe() + ": clip " + clip.name() + " animates \"" + target.path +
                   "\", which is not below the animated object; that track is skipped");
      continue;
    }
    Binding b;
    b.track = &track;
    b.object = &t->gameObject();
    switch (target.property) {
      case TrackProperty::LocalPosition: b.rest = t->localPosition(); break;
      case TrackProperty::LocalRotation: b.rest = t->localRotation(); break;
      case TrackProperty::LocalScale: b.rest = t->localScale(); break;
      case TrackProperty::Active: b.rest = t->gameObject().activeSelf(); break;
      case TrackProperty::Float: {
        for (const auto& c : t->gameObject().components()) {
          if (c->destroying() || target.componentType != c->TypeName()) continue;
          b.component = c.get();
          b.value = c->FindFloatProperty(target.propertyName);
          break;
        }
        if (!b.value) {
          Log::Warning(Describe() + ": clip " + clip.name() + " animates " + target.componentType + "." +
                       target.propertyName + " on \"" + t->Path() + "\", which " +
                       (b.component ? "that component does not offer" : "has no such component") +
                       "; that track is skipped");
          continue;
        }
        b.rest = *b.value;
        break;
      }
    }
    bound.tracks.push_back(std::move(b));
  }
  _bindings.push_back(std::move(bound));
}

void Animator::ApplyPose() {
  const AnimatorState& state = _playback->state();
  if (!state.clip) return;
  const AnimationClip& clip = *state.clip;
  const ClipBinding* bound = nullptr;
  for (const auto& b : _bindings) {
    if (b.clip == &clip) bound = &b;
  }
  if (!bound) return;
  const float time = _playback->clipTime();
  const bool additive = clip.additive();
  for (const Binding& b : bound->tracks) {
    GameObject* object = b.object.get();
    if (!object) continue;
    const AnimValue value = b.track->Sample(time);
    Transform& t = object->transform();
    switch (b.track->target().property) {
      case TrackProperty::LocalPosition: {
        const glm::vec3 v = std::get<glm::vec3>(value);
        t.SetLocalPosition(additive ? std::get<glm::vec3>(b.rest) + v : v);
        break;
      }
      case TrackProperty::LocalRotation: {
        // Additive rotations turn the part about its own rest axes.
        const glm::quat q = std::get<glm::quat>(value);
        t.SetLocalRotation(additive ? glm::normalize(std::get<glm::quat>(b.rest) * q) : q);
        break;
      }
      case TrackProperty::LocalScale: {
        const glm::vec3 v = std::get<glm::vec3>(value);
        t.SetLocalScale(additive ? std::get<glm::vec3>(b.rest) * v : v);
        break;
      }
      case TrackProperty::Active: {
        const bool on = std::get<bool>(value);
        if (object->activeSelf() != on) object->SetActive(on);
        break;
      }
      case TrackProperty::Float: {
        if (!b.component) continue;
        const float f = std::get<float>(value);
        *b.value = additive ? std::get<float>(b.rest) + f : f;
        break;
      }
    }
  }
}

void Animator::CallEvents() {
  // Moved out first: an operation may advance, replay or replace this animator's state machine.
  const std::vector<std::string> fired = std::move(_fired);
  _fired.clear();
  const std::string stateName(currentStateName());
  for (const std::string& operation : fired) {
    // An operation may switch this animator or its object off; the rest of the frame's events
    // then wait with it (they are not replayed).
    if (!isActiveAndEnabled() || destroying()) return;
    bool taken = false;
    const auto& components = gameObject().components();
    // By index: an operation may add components to the object.
    for (std::size_t i = 0; i < components.size(); ++i) {
      Component* c = components[i].get();
      if (c->destroying()) continue;
      try {
        taken = c->InvokeOperation(operation) || taken;
      } catch (const std::exception& e) {
        taken = true;
        Log::Error(Describe() + ": event \"" + operation + "\" failed in " + c->TypeName() + ": " + e.what());
      }
    }
    if (!taken && _warnedOperations.insert(operation).second)
      Log::Warning(Describe() + ": no component of " + transform().Path() + " has the operation \"" + operation +
                   "\" that an event of state \"" + stateName + "\" calls");
  }
}

}  // namespace engine
