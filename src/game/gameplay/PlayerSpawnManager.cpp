/*
 * Keeps the spawn point and makes replacement figures there. PlayerLogic drives it: a figure
 * stores its own position in Start and calls SpawnPlayer when it is to be replaced, then destroys
 * itself.
 */
#include "game/gameplay/PlayerSpawnManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/SingleInstance.h"
#include "engine/core/Template.h"
#include "game/gameplay/BodyHitSystem.h"
#include "game/gameplay/ShootLogic.h"

namespace game {
namespace {
engine::SingleInstance<PlayerSpawnManager, engine::kLatestWins> g_instance;
}

PlayerSpawnManager* PlayerSpawnManager::Instance() { return g_instance.get(); }

void PlayerSpawnManager::Reflect(engine::Fields& f) { f("prefabPlayer", prefabPlayer); }

void PlayerSpawnManager::Awake() { g_instance.Claim(*this); }

void PlayerSpawnManager::OnDisable() { g_instance.Release(*this); }

void PlayerSpawnManager::SpawnPlayer(bool killed) {
  if (killed) {
    if (BodyHitSystem* hits = BodyHitSystem::Instance()) hits->KillPlayer();
  }
  // Comes before the template check, so the heart and the refill take effect even when no figure
  // can be made.
  if (ShootLogic* shoot = ShootLogic::Instance()) shoot->RefillNumberSnowBalls();
  if (!prefabPlayer) return;
  engine::Instantiate(*prefabPlayer, _spawnPoint, prefabPlayer->root().transform().localRotation());
}

}  // namespace game
