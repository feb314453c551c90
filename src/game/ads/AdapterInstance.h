#pragma once

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

/// The class-wide instance of an advertising adapter: the first to claim it keeps it, a later one
/// removes its own object. Unlike SingleInstance it leaves the object where it is: the adapters
/// live as long as the object that holds them. Reads null once the instance is being destroyed.
template <class T>
class AdapterInstance {
 public:
  T* get() const {
    T* instance = _instance.get();
    return instance && !instance->destroying() ? instance : nullptr;
  }
  /// Called from Awake. False when another one is the instance and `self`'s object is on its way out.
  bool Claim(T& self) {
    if (T* current = get(); current && current != &self) {
      engine::Destroy(&self.gameObject());
      return false;
    }
    _instance = &self;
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
