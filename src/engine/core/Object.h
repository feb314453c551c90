#pragma once

#include <memory>

namespace engine {

class Object;

namespace detail {
/// Shared by an object and every Ref to it; the object clears it when it is freed.
struct Handle {
  Object* object = nullptr;
};
}  // namespace detail

/// Base of everything a Ref can point at (game objects and components). Not copyable: copies of
/// objects are made by the template copier, which knows about references.
class Object {
 public:
  Object() : _handle(std::make_shared<detail::Handle>(detail::Handle{this})) {}
  virtual ~Object() { _handle->object = nullptr; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// True from the moment Destroy was called on this object (or an ancestor) until it is freed at
  /// the end of the frame. Refs still read as non-null during that time, as the object still exists.
  bool destroying() const { return _destroying; }

  const std::shared_ptr<detail::Handle>& handle() const { return _handle; }

 protected:
  bool _destroying = false;
  friend class Engine;
  friend class GameObject;

 private:
  std::shared_ptr<detail::Handle> _handle;
};

}  // namespace engine
