#include "game/gameplay/PlayerSpawnManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "game/gameplay/BodyHitSystem.h"
#include "game/gameplay/ShootLogic.h"

namespace game {
namespace {
PlayerSpawnManager* g_instance = nullptr;
}

PlayerSpawnManager* PlayerSpawnManager::Instance() { return g_instance; }

void PlayerSpawnManager::Reflect(engine::Fields& f) { f("prefabPlayer", prefabPlayer); }

void PlayerSpawnManager::Awake() { g_instance = this; }

void PlayerSpawnManager::OnDisable() {
  if (g_instance == this) g_instance = nullptr;
}

void PlayerSpawnManager::SpawnPlayer(bool killed) {
  if (killed) {
    if (BodyHitSystem* hits = BodyHitSystem::Instance()) hits->KillPlayer();
  }
  if (ShootLogic* shoot = ShootLogic::Instance()) shoot->RefillNumberSnowBalls();
  if (!prefabPlayer) return;
  engine::Instantiate(*prefabPlayer, _spawnPoint, prefabPlayer->root().transform().localRotation());
}

}  // namespace game
