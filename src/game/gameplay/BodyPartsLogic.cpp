/*
 * Turns the contacts of one body part into hits, score and effects, and lets other code push the
 * part. A contact asks the figure's PlayerLogic for a sound, is scored against the hits taken so
 * far, and then reaches HitEffect and BodyHitSystem with the same damage fraction. A trampoline
 * contact goes on into PushThisBodyPart. Both pushes release the whole figure through PlayerLogic
 * before they change this part's velocity. Awake has to run first, since it finds the rigid body
 * and the score multiplier.
 */
#include "game/gameplay/BodyPartsLogic.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/data/DataManager.h"
#include "game/gameplay/AchievementReports.h"
#include "game/gameplay/BodyHitSystem.h"
#include "game/gameplay/GameMath.h"
#include "game/gameplay/PlayerLogic.h"
#include "game/gameplay/Trampoline.h"
#include "game/replay/ReplaySystem.h"

namespace game {
namespace {
constexpr float kSpeedPerImpactUnit = 2.5f;
constexpr double kTrampolineCooldown = 0.03;
}  // namespace

void BodyPartsLogic::Reflect(engine::Fields& f) {
  f("currentBodyPart", currentBodyPart)("startScoreHit", startScoreHit)("multiplyScoreHit", multiplyScoreHit)(
      "maxHits", maxHits)("hitParticle", hitParticle);
}

void BodyPartsLogic::Awake() {
  _rigidbody = GetComponent<engine::Rigidbody>();
  _playerLogic = gameObject().GetComponentInParent<PlayerLogic>();
  if (DataManager* data = DataManager::Instance()) {
    // A sum of the two multipliers, fixed for the life of this figure.
    const auto level = data->CurrentLevelSO();
    const auto skin = data->CurrentSkinSO();
    // A missing level or skin adds 0. With neither, the multiplier stays 0 and contacts still
    // count as hits but score nothing.
    _multiplyScore = (level ? level->multiply : 0.0f) + (skin ? skin->multiply : 0.0f);
  }
}

void BodyPartsLogic::Start() {
  // Score 0 and percent 0 report the part as unhurt, which matches the zero hits a new figure
  // starts with.
  if (BodyHitSystem* hits = BodyHitSystem::Instance()) hits->HitBodyPart(currentBodyPart, 0, 0.0f);
}

void BodyPartsLogic::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject.get();
  if (!other || other->CompareTag("Player")) return;  // the figure's own parts touching
  if (_playerLogic) _playerLogic->SoundHit();

  const float relativeSpeed = glm::length(collision.relativeVelocity);
  // A ball counts as 1 however fast it flies; anything else counts by speed, so 10 units per
  // second gives 4 and anything below 2.5 gives 0.
  const std::int32_t impact =
      other->CompareTag("Ball") ? 1 : TruncateToInt(static_cast<double>(relativeSpeed / kSpeedPerImpactUnit));
  const std::int32_t h = _currentHits;
  const std::int32_t fromHits = TruncateToInt(static_cast<double>(multiplyScoreHit * static_cast<float>(h)));
  // With the default fields, impact 4 after 2 earlier hits gives 4 × 10 + 5 × 2 = 50, and a
  // multiplier of 1.5 makes that 75. The hits used are those from before this contact.
  const std::int32_t raw = WrappingAdd(WrappingMultiply(impact, startScoreHit), fromHits);
  const std::int32_t score = TruncateToInt(static_cast<double>(_multiplyScore * static_cast<float>(raw)));
  // At least 1, so the division for percent never meets a zero or negative maxHits.
  const std::int32_t cap = std::max(maxHits, 1);
  // Summed in 64 bits because impact can be saturated at the 32-bit maximum. The extra 1 makes
  // even an impact of 0 count: 2 hits and impact 4 give 7, or 0.7 of a cap of 10.
  const std::int64_t wanted = static_cast<std::int64_t>(h) + impact + 1;
  const std::int32_t newHits = static_cast<std::int32_t>(std::min<std::int64_t>(wanted, cap));
  const float percent = static_cast<float>(newHits) / static_cast<float>(cap);
  _currentHits = newHits;

  HitEffect(collision, percent);
  if (BodyHitSystem* hits = BodyHitSystem::Instance()) hits->HitBodyPart(currentBodyPart, score, percent);
  if (other->CompareTag("Ball")) {
    achievement_reports::Count(achievement_reports::kHits100);
    achievement_reports::Count(achievement_reports::kHits1000);
    if (currentBodyPart == BodyParts::Head) achievement_reports::Count(achievement_reports::kHeadshots);
  }

  const double now = engine::Engine::Get().time().time();
  // The cooldown belongs to this part alone and keeps contacts in quick succession from pushing
  // and counting again. The contact list must not be empty, as its first normal gives the
  // direction.
  if (auto* trampoline = other->GetComponent<Trampoline>();
      trampoline && _nextTimeTrapmpolineJump < now && !collision.contacts.empty()) {
    const float k = std::clamp(glm::length(UnitOrZero(collision.relativeVelocity)), 0.15f, 1.0f);
    PushThisBodyPart(collision.contacts.front().normal, trampoline->PowerBounce() * k);
    _nextTimeTrapmpolineJump = now + kTrampolineCooldown;
    achievement_reports::Count(achievement_reports::kBounces);
  }
}

void BodyPartsLogic::HitEffect(const engine::Collision& collision, float percent) {
  engine::Engine& e = engine::Engine::Get();
  const double now = e.time().time();
  // One effect per part until the random pause of 0.1 to 0.4 seconds has passed; a contact without
  // points has no place to put one.
  if (_timeNextHitParticle > now || collision.contacts.empty() || !hitParticle) return;
  const int index = e.random().Range(0, static_cast<int>(collision.contacts.size()));
  engine::GameObject* effect =
      engine::Instantiate(*hitParticle, collision.contacts[static_cast<std::size_t>(index)].point,
                          hitParticle->root().transform().localRotation());
  effect->transform().SetLocalScale(effect->transform().localScale() * percent);
  // Noted after the scaling, so the replay is handed the effect at its final size.
  ReplaySystem::NoteEffect(ReplayEffect::Placed(hitParticle, *effect));
  _timeNextHitParticle = now + static_cast<double>(e.random().Range(0.1f, 0.4f));
}

void BodyPartsLogic::ReleaseFigure() {
  // Looked up anew: the part may have been moved under another figure by a designer.
  if (PlayerLogic* player = gameObject().GetComponentInParent<PlayerLogic>()) player->PlayerIsKinematic(false);
}

void BodyPartsLogic::PushThisBodyPart(glm::vec3 direction, float powerPush) {
  // Released first, so the velocity goes to a part that physics already moves. On a figure already
  // released this changes nothing.
  ReleaseFigure();
  if (_rigidbody) _rigidbody->SetVelocity(UnitOrZero(direction) * powerPush);
}

void BodyPartsLogic::PushThisBodyPartAdd(glm::vec3 direction, float powerPush) {
  ReleaseFigure();
  if (_rigidbody) _rigidbody->SetVelocity(_rigidbody->velocity() + UnitOrZero(direction) * powerPush);
}

void BodyPartsLogic::RigidbodyIsKinematic(bool onOff) {
  if (_rigidbody) _rigidbody->SetIsKinematic(onOff);
}

}  // namespace game
