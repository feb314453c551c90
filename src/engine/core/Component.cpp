/*
 * Keeps a component's enabled flag in step with the engine and passes routines and delayed calls
 * to the engine's scheduler, with the component as their owner so that they can be stopped
 * together. A flag change is stored first and reaches the engine only when the object is active;
 * otherwise the flag waits until activation reads it.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return _gameObject->transform(); }

float* Component::FindFloatProperty(std::string_view name) {
  Fields f;
  Reflect(f);
  return f.FindAnimated(name);
}

void Component::NoteSettingChanged() {
  if (_gameObject) _gameObject->transform().MarkChanged();
}

void Component::SetEnabledSilently(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  if (_gameObject) _gameObject->transform().MarkChanged();
}

bool Component::isActiveAndEnabled() const { return _enabled && _gameObject && _gameObject->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  if (_gameObject) _gameObject->transform().MarkChanged();
  Engine* engine = Engine::TryGet();
  if (!engine || !_gameObject || !_gameObject->activeInHierarchy() || destroying()) return;
  if (enabled) {
    engine->ActivateComponent(*this);
  } else {
    // With false, routines and delayed calls carry on: disabling ends the per-frame callbacks,
    // while deactivating with true stops both.
    engine->DeactivateComponent(*this, false);
  }
}

RoutineId Component::StartRoutine(Routine routine) {
  // The enabled flag is not tested, so a disabled component on an active object can still start a
  // routine. An id of 0 means that nothing started.
  if (!_gameObject || !_gameObject->activeInHierarchy() || destroying()) {
    Log::Warning(std::string("Routine not started: the object of ") + TypeName() + " is inactive");
    return 0;  // the routine frame is dropped with `routine`
  }
  return Engine::Get().scheduler().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineId id) { Engine::Get().scheduler().Stop(id); }
void Component::StopAllRoutines() {
  // Routines only: delayed calls have their own CancelInvoke.
  if (Engine* e = Engine::TryGet()) e->scheduler().StopAll(this);
}

// A rate of 0 makes this a single call; InvokeRepeating with rate 0 passes the scheduler the same
// arguments.
void Component::Invoke(std::function<void()> fn, float delaySeconds, const char* from) {
  Engine::Get().scheduler().Invoke(std::move(fn), delaySeconds, 0.0f, this, from);
}
void Component::InvokeRepeating(std::function<void()> fn, float delaySeconds, float rateSeconds, const char* from) {
  Engine::Get().scheduler().Invoke(std::move(fn), delaySeconds, rateSeconds, this, from);
}
void Component::CancelInvoke() { Engine::Get().scheduler().CancelInvokes(this); }
bool Component::IsInvoking() const { return Engine::Get().scheduler().IsInvoking(this); }

}  // namespace engine
