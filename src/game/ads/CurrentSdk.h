#pragma once

#include "engine/core/ClassWide.h"

namespace game {

/// The advertising SDK of one kind that this build talks to: set by the SDK's object while it
/// lives, null before it is up and in a fresh engine.
template <class Sdk>
class CurrentSdk {
 public:
  static Sdk* Get() { return _slot.sdk; }
  static void Set(Sdk* sdk) { _slot.sdk = sdk; }

 private:
  struct Slot {
    Sdk* sdk = nullptr;
  };
  static inline engine::ClassWide<Slot> _slot;
};

}  // namespace game
