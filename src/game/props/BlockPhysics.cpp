/*
 * Turns gravity off in Awake and back on at the first collision, then destroys this component, not
 * the block.
 */
#include "game/props/BlockPhysics.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void BlockPhysics::Awake() {
  _rigidbody = GetComponent<engine::Rigidbody>();
  if (_rigidbody) _rigidbody->SetUseGravity(false);
}

void BlockPhysics::OnCollisionEnter(const engine::Collision&) {
  if (_fell) return;
  _fell = true;
  if (_rigidbody) {
    _rigidbody->SetUseGravity(true);
    // A resting body may be asleep and would not start to fall.
    _rigidbody->WakeUp();
  }
  engine::Destroy(this);
}

}  // namespace game
