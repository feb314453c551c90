#pragma once

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

/// The class-wide instance of a component that exists once: the first one to claim it keeps it; a
/// copy that arrives later (with a reloaded scene) removes its own object. Reads null once the
/// instance is being destroyed. Managers created with the first scene also survive every scene
/// load; with `kSurvivesSceneLoads` false (the advertising adapters) the instance lives as long as
/// the object that holds it.
template <class T, bool kSurvivesSceneLoads = true>
class SingleInstance {
 public:
  T* get() const {
    T* instance = _instance.get();
    return instance && !instance->destroying() ? instance : nullptr;
  }
  /// Called from Awake. True when `self` is the instance (its object now survives scene loads,
  /// where it should); false when another one is, and `self`'s object is on its way out.
  bool Claim(T& self) {
    if (T* current = get(); current && current != &self) {
      engine::Destroy(&self.gameObject());
      return false;
    }
    _instance = &self;
    if constexpr (kSurvivesSceneLoads) engine::DontDestroyOnLoad(&self.gameObject());
    return true;
  }
  /// Called from OnDestroy.
  void Release(const T& self) {
    if (_instance.get() == &self) _instance.Reset();
  }

 private:
  engine::Ref<T> _instance;
};

}  // namespace game
