#pragma once

#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

/// A weak reference to a game object or component. It reads as null once its target has been freed
/// (at the end of the frame in which it was destroyed), so "does it still exist?" is one test:
/// `if (body) body->...`. T may be incomplete where a Ref is only declared or copied.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : _handle(other.handleForCopy()), _ptr(other.rawForCopy()) {}

  T* get() const { return (_handle && _handle->object) ? _ptr : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void Reset(T* target = nullptr) {
    _ptr = target;
    _handle = target ? static_cast<const Object*>(target)->handle() : nullptr;
  }
  /// Same target (both null counts as the same).
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

  const std::shared_ptr<detail::Handle>& handleForCopy() const { return _handle; }
  T* rawForCopy() const { return _ptr; }

 private:
  std::shared_ptr<detail::Handle> _handle;
  T* _ptr = nullptr;
};

}  // namespace engine
