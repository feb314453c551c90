#pragma once

#include "engine/core/ClassWide.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

/// Which of two live copies of a component that exists once is the instance.
enum class InstanceWinner {
  /// The first to awake keeps it; a copy that awakes later removes its own object.
  First,
  /// Each copy takes it over as it awakes; the one before keeps its object.
  Latest,
};

/// How a SingleInstance behaves. Pick one of the named policies below.
struct InstancePolicy {
  InstanceWinner winner;
  /// The instance's object is moved out of the scene so that it survives every scene load.
  bool survivesSceneLoads;
  /// Instance() reads null from the moment the component itself is destroyed, not only once it is
  /// freed. (Destroying its object marks the object, so the component answers until its OnDestroy.)
  bool nullWhileDestroying;
};

/// Managers made with the first scene: they keep their state for the whole run, and the copies
/// that come with each reload of that scene go at once.
inline constexpr InstancePolicy kFirstWinsAndSurvivesLoads{InstanceWinner::First, true, true};
/// Objects that come once per scene load and hand over to nobody (the advertising adapters).
inline constexpr InstancePolicy kFirstWins{InstanceWinner::First, false, true};
/// The objects of one level: the newest level's own takes over, and a level being torn down still
/// answers until its OnDestroy, so what reads it at the end of that frame sees the old one.
inline constexpr InstancePolicy kLatestWins{InstanceWinner::Latest, false, false};
/// Like kLatestWins, but a menu that is being destroyed no longer answers.
inline constexpr InstancePolicy kLatestWinsUntilDestroyed{InstanceWinner::Latest, false, true};

/// The class-wide instance of a component T that exists once, kept by `kPolicy`. The component
/// calls Claim from Awake and Release from OnDestroy; its Instance() is get(). The slot is
/// class-wide state (ClassWide), so every Engine starts with no instance.
template <class T, InstancePolicy kPolicy>
class SingleInstance {
 public:
  T* get() const {
    T* instance = _slot.instance.get();
    if constexpr (kPolicy.nullWhileDestroying) {
      if (instance && instance->destroying()) return nullptr;
    }
    return instance;
  }
  /// True when `self` is now the instance. False (first wins only) when another one is: `self`'s
  /// object is then on its way out, and Awake should stop.
  bool Claim(T& self) {
    if constexpr (kPolicy.winner == InstanceWinner::First) {
      if (T* current = get(); current && current != &self) {
        Destroy(&self.gameObject());
        return false;
      }
    }
    _slot.instance = &self;
    if constexpr (kPolicy.survivesSceneLoads) DontDestroyOnLoad(&self.gameObject());
    return true;
  }
  void Release(const T& self) {
    if (_slot.instance.get() == &self) _slot.instance.Reset();
  }

 private:
  struct Slot {
    Ref<T> instance;
  };
  ClassWide<Slot> _slot;
};

}  // namespace engine
