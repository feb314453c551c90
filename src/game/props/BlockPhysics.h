#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody;
}

namespace game {

/// Keeps its block hanging in the air (gravity off) until the first contact with any other body,
/// then lets it fall as an ordinary physics body and removes itself.
class BlockPhysics : public engine::Behaviour {
  TUMBLE_COMPONENT(BlockPhysics)

 public:
  void Awake() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  bool fell() const { return _fell; }

 private:
  engine::Ref<engine::Rigidbody> _rigidbody;
  bool _fell = false;  // removal waits for the end of the frame; later contacts must not count
};

}  // namespace game
