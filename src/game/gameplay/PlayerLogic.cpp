/*
 * Runs one figure from its idle pose to its replacement. Start hands the camera its target and
 * holds the parts kinematic; the first call of PlayerIsKinematic(false), usually from a push on a
 * body part, switches the animator off and starts WaitStopMoving. Once enough slow samples are
 * counted, PlayerDestroy either spends a heart on a new figure or leaves this one lying. The
 * _isHit flag makes that path one-way and lets it start only once per figure.
 */
#include "game/gameplay/PlayerLogic.h"

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/AchievementReports.h"
#include "game/gameplay/BodyHitSystem.h"
#include "game/gameplay/BodyPartsLogic.h"
#include "game/gameplay/FollowerCamera.h"
#include "game/gameplay/PlayerSpawnManager.h"
#include "game/replay/ReplaySystem.h"

namespace game {
namespace {
constexpr double kHitSoundGap = 0.25;
}

void PlayerLogic::Reflect(engine::Fields& f) {
  f("targetForCamera", targetForCamera)("hitClips", hitClips)("nameAnimation", nameAnimation)("numberAnimations",
                                                                                              numberAnimations);
}

std::string PlayerLogic::AnimationName() {
  // The upper end is excluded: with 3 animations the names are "Idle", "Idle 1" and "Idle 2", so
  // variant 0 carries no number.
  const int n = numberAnimations > 1 ? engine::Engine::Get().random().Range(0, numberAnimations) : 0;
  return n == 0 ? nameAnimation : nameAnimation + " " + std::to_string(n);
}

void PlayerLogic::Awake() {
  _animator = GetComponent<engine::Animator>();
  if (_animator) _animator->Play(AnimationName());
  _bodyPartsLogics.clear();
  for (BodyPartsLogic* part : gameObject().GetComponentsInChildren<BodyPartsLogic>(true))
    _bodyPartsLogics.emplace_back(part);
  if (targetForCamera) _rigidbodyWaitStop = targetForCamera->GetComponent<engine::Rigidbody>();
  _audioSource = gameObject().GetComponentInChildren<engine::AudioSource>(true);
}

// Paired with the removal in OnDisable, so a health reset does not call a figure that has been
// disabled or destroyed.
void PlayerLogic::OnEnable() { BodyHitSystem::PlayerResetHealth.Add(this, &PlayerLogic::PlayerResetHealth); }

void PlayerLogic::OnDisable() { BodyHitSystem::PlayerResetHealth.Remove(this, &PlayerLogic::PlayerResetHealth); }

void PlayerLogic::Start() {
  if (FollowerCamera* camera = FollowerCamera::Instance(); camera && targetForCamera) {
    camera->SetTargetTransform(targetForCamera.get());
  }
  // If a push came before Start, the figure is already released and this call does nothing.
  PlayerIsKinematic(true);
  if (PlayerSpawnManager* spawner = PlayerSpawnManager::Instance()) spawner->SetSpawnPoint(transform().position());
}

void PlayerLogic::SoundHit() {
  engine::Engine& e = engine::Engine::Get();
  const double now = e.time().time();
  // All body parts share this one gap, so a fall that lands many parts at once makes a single
  // sound.
  if (!(_timeToSoundHit < now)) return;
  if (_audioSource && !hitClips.empty()) {
    _audioSource->pitch = e.random().Range(1.3f, 1.6f);
    const int index = e.random().Range(0, static_cast<int>(hitClips.size()));
    _audioSource->PlayOneShot(hitClips[static_cast<std::size_t>(index)]);
    ReplayEffect replayed;
    replayed.time = now;
    replayed.clip = hitClips[static_cast<std::size_t>(index)];
    // The pitch was drawn at random, so it is passed on as played; a replay could not draw the
    // same one again.
    replayed.pitch = _audioSource->pitch;
    replayed.volume = _audioSource->volume;
    ReplaySystem::NoteEffect(replayed);
  }
  _timeToSoundHit = now + kHitSoundGap;
}

void PlayerLogic::PlayerIsKinematic(bool onOff) {
  if (_isHit) return;  // a released figure never goes back to its pose
  if (!onOff) {
    if (_animator) _animator->SetEnabled(false);
    // Set before the routine starts and before the parts are freed, so further pushes return at
    // the top and neither count a second knockdown nor start a second watch.
    _isHit = true;
    achievement_reports::Count(achievement_reports::kKnockdowns);
    StartRoutine(WaitStopMoving());
  }
  for (const auto& part : _bodyPartsLogics) {
    if (part && part->rigidbody()) part->rigidbody()->SetIsKinematic(onOff);
  }
}

engine::Routine PlayerLogic::WaitStopMoving() {
  // Real time (the play clock, which a replay stops), so slow motion and pauses do not change the
  // pace. Slow samples are counted in total and never reset when the figure speeds up again.
  _stepWait = 0;
  while (true) {
    const float speed = _rigidbodyWaitStop ? glm::length(_rigidbodyWaitStop->velocity()) : 0.0f;
    // The counter rises only on slow samples, because the right side is skipped at higher speed.
    // Fifteen samples have fourteen waits of 0.2 seconds between them, so rest takes at least 2.8
    // seconds. Without a body to watch, the speed reads 0 and the same time applies.
    if (speed < kRestSpeed && ++_stepWait >= kRestSamples) {
      PlayerDestroy();
      co_return;
    }
    co_await ReplaySystem::WaitPlayTime(kRestSampleSeconds);
  }
}

void PlayerLogic::PlayerDestroy() {
  BodyHitSystem* hits = BodyHitSystem::Instance();
  if (hits && hits->CurrentHealth() == 0) {
    hits->KillPlayer();  // the last heart: the figure stays where it lies
    return;
  }
  // SpawnPlayer(true) takes the heart itself, so KillPlayer is called once on either path.
  if (PlayerSpawnManager* spawner = PlayerSpawnManager::Instance()) spawner->SpawnPlayer(true);
  engine::Destroy(&gameObject());
}

void PlayerLogic::PlayerResetHealth() {
  // No heart is lost here, and the figure is replaced whether or not it was ever released.
  if (PlayerSpawnManager* spawner = PlayerSpawnManager::Instance()) spawner->SpawnPlayer(false);
  engine::Destroy(&gameObject());
}

}  // namespace game
