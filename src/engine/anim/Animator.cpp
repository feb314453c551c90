#include "engine/anim/Animator.h"

#include <bit>
#include <cstdint>
#include <exception>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "engine/core/Transform.h"

namespace engine {

void Animator::OnEnable() {
  if (auto* system = FindSubsystem<AnimationSystem>()) {
    system->Add(*this);
    return;
  }
  Log::Warning("Animator on " + transform().Path() + ": no AnimationSystem in the engine, so it does not play");
}

void Animator::OnDisable() {
  if (auto* system = FindSubsystem<AnimationSystem>()) system->Remove(*this);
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
  return "Animator on " + transform().Path() + " (" +
         (stateMachine ? stateMachine.name : std::string("no state machine")) + ")";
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
      case TrackProperty::LocalPosition:
        b.rest = t->localPosition();
        break;
      case TrackProperty::LocalRotation:
        b.rest = t->localRotation();
        break;
      case TrackProperty::LocalScale:
        b.rest = t->localScale();
        break;
      case TrackProperty::Active:
        b.rest = t->gameObject().activeSelf();
        break;
      case TrackProperty::Float: {
        for (const auto& c : t->gameObject().components()) {
          if (c->destroying() || target.componentType != c->TypeName()) continue;
          b.component = c.get();
          b.value = c->FindFloatProperty(target.propertyName);
          break;
        }
        if (!b.value) {
          Log::Warning(Describe() + ": clip " + clip.name() + " animates " + target.componentType + "." +
                       target.propertyName + " on \"" + t->Path() + "\", but " +
                       (b.component ? "its " + target.componentType + " has no such property"
                                    : "it has no " + target.componentType) +
                       "; that track is skipped");
          continue;
        }
        b.rest = *b.value;
        break;
      }
    }
    bound.tracks.push_back(std::move(b));
  }
  // Events are not in the scene file, so the load cannot check them: say at once, not when the
  // event first comes (perhaps never in a test run), that none of this object's components has it.
  for (const AnimationEvent& event : clip.events()) {
    if (DeclaresOperation(gameObject(), event.operation, ArgumentKind::None)) continue;
    if (_warnedOperations.insert(event.operation).second)
      Log::Warning(Describe() + ": clip " + clip.name() + " calls \"" + event.operation +
                   "\", an operation no component of " + transform().Path() + " declares");
  }
  _bindings.push_back(std::move(bound));
}

namespace {

// The value a track's sample puts on its target: itself, or for additive clips, the rest pose moved
// by it.
AnimValue Resolve(TrackProperty property, const AnimValue& sample, const AnimValue& rest, bool additive) {
  if (!additive) return sample;
  switch (property) {
    case TrackProperty::LocalPosition:
      return std::get<glm::vec3>(rest) + std::get<glm::vec3>(sample);
    // Additive rotations turn the part about its own rest axes.
    case TrackProperty::LocalRotation:
      return glm::normalize(std::get<glm::quat>(rest) * std::get<glm::quat>(sample));
    case TrackProperty::LocalScale:
      return std::get<glm::vec3>(rest) * std::get<glm::vec3>(sample);
    case TrackProperty::Active:
      return sample;
    case TrackProperty::Float:
      return std::get<float>(rest) + std::get<float>(sample);
  }
  return sample;
}

// `to` weighted by `w` against `from`. A flag takes the new state's value at once.
AnimValue Blend(const AnimValue& from, const AnimValue& to, float w) {
  switch (to.index()) {
    case 0:
      return std::get<float>(from) + (std::get<float>(to) - std::get<float>(from)) * w;
    case 1:
      return std::get<glm::vec3>(from) + (std::get<glm::vec3>(to) - std::get<glm::vec3>(from)) * w;
    case 2:
      return glm::normalize(glm::slerp(std::get<glm::quat>(from), std::get<glm::quat>(to), w));
    default:
      return to;
  }
}

}  // namespace

const Animator::ClipBinding* Animator::FindBinding(const AnimationClip* clip) const {
  if (!clip) return nullptr;
  for (const auto& b : _bindings)
    if (b.clip == clip) return &b;
  return nullptr;
}

void Animator::ApplyPose() {
  const ClipBinding* current = FindBinding(_playback->state().clip.get());
  if (!current) return;
  const float time = _playback->clipTime();
  const AnimatorState* fadingFrom = _playback->fadingFrom();
  const ClipBinding* previous = fadingFrom ? FindBinding(fadingFrom->clip.get()) : nullptr;
  const float weight = _playback->fadeWeight();
  const float previousTime = _playback->fadingFromClipTime();
  for (const Binding& b : current->tracks) {
    const TrackProperty property = b.track->target().property;
    AnimValue value = Resolve(property, b.track->Sample(time), b.rest, current->clip->additive());
    if (previous) {
      // Targets the state being left also drives blend from its pose; others take the new one.
      for (const Binding& p : previous->tracks) {
        if (p.object != b.object || p.track->target().property != property || p.value != b.value) continue;
        const AnimValue old = Resolve(property, p.track->Sample(previousTime), p.rest, previous->clip->additive());
        value = Blend(old, value, weight);
        break;
      }
    }
    Write(b, value);
  }
}

void Animator::Write(const Binding& b, const AnimValue& value) {
  GameObject* object = b.object.get();
  if (!object) return;
  Transform& t = object->transform();
  switch (b.track->target().property) {
    case TrackProperty::LocalPosition:
      t.SetLocalPosition(std::get<glm::vec3>(value));
      return;
    case TrackProperty::LocalRotation:
      t.SetLocalRotation(std::get<glm::quat>(value));
      return;
    case TrackProperty::LocalScale:
      t.SetLocalScale(std::get<glm::vec3>(value));
      return;
    case TrackProperty::Active: {
      const bool on = std::get<bool>(value);
      if (object->activeSelf() != on) object->SetActive(on);
      return;
    }
    case TrackProperty::Float:
      if (Component* c = b.component.get()) {
        // The float is written behind its component's back, so the change is reported here, for
        // whatever skips objects whose stamps have not moved (the interface's layout).
        const float v = std::get<float>(value);
        if (std::bit_cast<std::uint32_t>(*b.value) != std::bit_cast<std::uint32_t>(v)) {
          *b.value = v;
          c->transform().MarkChanged();
        }
      }
      return;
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
    const bool taken = InvokeOperation(gameObject(), operation, {}, "animation event \"" + operation + "\"");
    if (!taken && _warnedOperations.insert(operation).second)
      Log::Warning(Describe() + ": no component of " + transform().Path() + " has the operation \"" + operation +
                   "\" that an event of state \"" + stateName + "\" calls");
  }
}

}  // namespace engine
