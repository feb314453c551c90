#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Fields;
class Operations;
/// Defined by the physics layer (engine/physics); core only carries them to the callbacks.
struct Collision;
class Collider;

/// Put at the top of every concrete component class: names the type (as JSON names it) and lets
/// the template copier make a fresh instance. Leaves the access at public.
#define TUMBLE_COMPONENT(Type)                                \
 public:                                                      \
  static constexpr const char* kTypeName = #Type;             \
  const char* TypeName() const override { return kTypeName; } \
  std::unique_ptr<::engine::Component> NewOfSameType() const override { return std::make_unique<Type>(); }

/// A piece of behaviour or data on a game object.
///
/// The lifecycle, which the engine drives and which every other file refers to:
/// - `Awake` once, when the object is first active in a live scene (at once for a copy made active,
///   or for a component added to an active object). For a new hierarchy, object by object in
///   hierarchy order (parent before children), and for each component in order: Awake, then
///   OnEnable.
/// - `OnEnable` each time it becomes enabled while its object is active in the hierarchy;
///   `OnDisable` each time that stops (disabled, object deactivated, or before destruction).
/// - `Start` once, before its first FixedUpdate or Update, if it is enabled and active then.
/// - `FixedUpdate` per fixed step, `Update` and `LateUpdate` per frame, while enabled and active; the
///   order of phases in a frame is documented on Engine::RunFrame.
/// - `OnCollisionEnter` and `OnTriggerEnter/Stay/Exit` after each physics step (never inside it).
/// - `OnDestroy` once, at the end of the frame in which it or its object was destroyed, if it had
///   awoken.
/// Deactivation and destruction stop the component's routines and delayed calls. Exceptions never
/// cross these callbacks: the engine logs them and goes on.
class Component : public Object {
 public:
  ~Component() override;

  virtual const char* TypeName() const = 0;
  virtual std::unique_ptr<Component> NewOfSameType() const = 0;
  /// Lists the designer settings once: `f("mass", mass);`. Loading from JSON, template copies and
  /// validation all go through it, so settings are plain members (except the few the interface's
  /// layout reads, which are behind setters that stamp the object: SetStamped).
  virtual void Reflect(Fields&) {}
  /// A float an animation clip may drive by name (e.g. "color.a", "fillAmount"): one that Reflect
  /// lists as animated (Fields::Animated); null if none.
  float* FindFloatProperty(std::string_view name);
  /// Lists the operations designer-bound calls and animation events may call by name, once:
  /// `ops("OpenClose", &LBOpenClose::OpenClose);` (see engine/core/Operations.h).
  virtual void ReflectOperations(Operations&) {}

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

  GameObject& gameObject() const { return *_gameObject; }
  Transform& transform() const;
  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  /// Sets the flag without callbacks: only while a component is being built or copied.
  void SetEnabledSilently(bool enabled);

  template <class T>
  T* GetComponent() const;

  // --- routines and delayed calls (stopped when this component is deactivated or destroyed)
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  // `from` names the caller in the log line of a call that throws.
  void Invoke(std::function<void()> fn, float delaySeconds, const char* from = __builtin_FUNCTION());
  template <class C>
  void Invoke(void (C::*method)(), float delaySeconds, const char* from = __builtin_FUNCTION()) {
    C* self = static_cast<C*>(this);
    Invoke([self, method] { (self->*method)(); }, delaySeconds, from);
  }
  void InvokeRepeating(std::function<void()> fn, float delaySeconds, float rateSeconds,
                       const char* from = __builtin_FUNCTION());
  void CancelInvoke();
  bool IsInvoking() const;

 protected:
  /// For a setting behind a setter because something skips objects whose transforms were not
  /// stamped (the interface's layout): stores a value whose bits differ and stamps the object
  /// (Transform::MarkChanged). Bits, not ==, so that a -0 for a 0 is still stored.
  template <class T>
  void SetStamped(T& setting, const T& value) {
    if (std::memcmp(&setting, &value, sizeof(T)) == 0) return;
    setting = value;
    NoteSettingChanged();
  }
  void NoteSettingChanged();

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* _gameObject = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _enableCalled = false;  // OnEnable ran and OnDisable has not since
  bool _started = false;
  std::int64_t _liveIndex = -1;  // slot in the engine's update list while enabled
};

/// Components with behaviour; the same type, named for readers of game code.
using Behaviour = Component;

}  // namespace engine
