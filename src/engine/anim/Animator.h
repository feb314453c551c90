#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/StateMachine.h"
#include "engine/anim/StateMachinePlayback.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

/// Plays a StateMachine asset on its object: poses the object and its named children from the
/// current state's clip and calls the clip's events as operations on the object's components.
///
/// The AnimationSystem advances every enabled animator once per frame, in the animation phase
/// (see Engine::RunFrame), by the scaled frame time (or the unscaled one with `unscaledTime`).
/// Switched off (SetEnabled(false), or its object deactivated) it is not advanced, so its targets
/// hold the pose they had; switched on again it goes on from the same state and time. Parameters
/// and Play may be used while it is off; they take effect at its next advance.
///
/// Tracks are bound to their targets at the first advance (the whole hierarchy exists by then):
/// each target's pose at that moment is its rest pose, to which additive clips add. A track whose
/// target is missing is skipped, with one warning. An event calls the operation of its name, of no
/// argument, on every component of the object that declares it (Component::ReflectOperations); an
/// event no component declares is warned of once, when its clip is bound.
class Animator : public Component {
  TUMBLE_COMPONENT(Animator)

 public:
  // --- settings
  /// The state machine to play, e.g. "anim/heart".
  Asset<StateMachine> stateMachine;
  /// Multiplies the frame time (0 freezes the animation but keeps the animator on).
  float speed = 1.0f;
  /// Advance by unscaled time, so the animation goes on while the time scale is 0.
  bool unscaledTime = false;

  void Reflect(Fields& f) override { f("stateMachine", stateMachine)("speed", speed)("unscaledTime", unscaledTime); }

  void OnEnable() override;
  void OnDisable() override;

  /// Enters the named state from its beginning. Logs a warning and returns false when the state
  /// machine has no such state (the current state goes on).
  bool Play(std::string_view state);
  /// Unknown names log a warning and change nothing.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  /// False for an unknown name (with a warning).
  bool GetBool(std::string_view name) const;

  /// "" when there is no state machine.
  std::string_view currentStateName() const;
  bool IsInState(std::string_view state) const { return currentStateName() == state; }
  /// Seconds of clip time since the current state was entered.
  double stateTime() const;
  /// Replaces the state machine: starts again in its default state and binds its tracks afresh
  /// (taking the present pose as the rest pose).
  void SetStateMachine(Asset<StateMachine> machine);

  /// One frame of `dt` seconds (already scaled by the caller; `speed` applies here): transitions,
  /// pose, then events. Called by AnimationSystem; tests may call it directly.
  void Advance(float dt);

 private:
  struct Binding {
    const AnimationTrack* track = nullptr;
    Ref<GameObject> object;
    Ref<Component> component;  // Float tracks: the component that owns `value`
    float* value = nullptr;
    AnimValue rest;
  };
  struct ClipBinding {
    const AnimationClip* clip = nullptr;
    std::vector<Binding> tracks;
  };

  StateMachinePlayback* Playback() const;
  void BindAll();
  void BindClip(const AnimationClip& clip);
  const ClipBinding* FindBinding(const AnimationClip* clip) const;
  void ApplyPose();
  void Write(const Binding& binding, const AnimValue& value);
  void CallEvents();
  std::string Describe() const;
  void WarnUnknown(const char* kind, std::string_view name) const;

  mutable std::unique_ptr<StateMachinePlayback> _playback;
  mutable std::shared_ptr<StateMachine> _playbackFor;  // the machine _playback was made for
  std::vector<ClipBinding> _bindings;
  std::shared_ptr<StateMachine> _boundFor;  // the machine whose clips _bindings hold
  std::vector<std::string> _fired;
  std::set<std::string, std::less<>> _warnedOperations;
};

}  // namespace engine
