/*
 * Keeps a level's running score, hearts and damage per part, and mirrors each in the interface. A
 * hit goes through SetCurrentScore, which restarts the label's counting routine, and then stores
 * the damage that tints the part; the stored values let a palette change repaint the diagram
 * without new hits. KillPlayer takes hearts from the last index down to 0, and ResetHealth refills
 * them. RestartLevel and MainMenu bank the score before they switch scenes.
 */
#include "game/gameplay/BodyHitSystem.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "engine/core/SingleInstance.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameSpeed.h"
#include "game/achievements/AchievementsLogic.h"
#include "game/data/DataManager.h"
#include "game/flow/SceneSwitch.h"
#include "game/gameplay/GameMath.h"
#include "game/settings/DamagePalette.h"
#include "game/settings/InterfacePreferences.h"

namespace game {
namespace {

engine::SingleInstance<BodyHitSystem, engine::kLatestWins> g_instance;

// The order must match the BodyParts values, since entry i names value i.
constexpr std::array<std::string_view, 11> kBodyPartNames = {"Head",         "BodyTop",     "LeftTopHand", "LeftHand",
                                                             "RightTopHand", "RightHand",   "BodyDown",    "LeftTopLeg",
                                                             "LeftLeg",      "RightTopLeg", "RightLeg"};

constexpr std::int32_t kAchievementScore = 500000;

}  // namespace

std::span<const std::string_view> TumbleEnumNames(BodyParts) { return kBodyPartNames; }

BodyHitSystem* BodyHitSystem::Instance() { return g_instance.get(); }

void BodyHitSystem::Reflect(engine::Fields& f) {
  f("hearts", hearts)("buttonsDied", buttonsDied)("buttonsDefault", buttonsDefault)("textScore", textScore);
  f("imageHead", imageHead)("imageBodyTop", imageBodyTop)("imageLeftTopHand", imageLeftTopHand)(
      "imageLeftHand", imageLeftHand)("imageRightTopHand", imageRightTopHand)("imageRightHand", imageRightHand)(
      "imageBodyDown", imageBodyDown)("imageLeftTopLeg", imageLeftTopLeg)("imageLeftLeg", imageLeftLeg)(
      "imageRightTopLeg", imageRightTopLeg)("imageRightLeg", imageRightLeg);
  f("startColor", startColor)("endColor", endColor);
}

void BodyHitSystem::ReflectOperations(engine::Operations& ops) {
  ops("ResetHealth", &BodyHitSystem::ResetHealth)("RestartLevel", &BodyHitSystem::RestartLevel)(
      "MainMenu", &BodyHitSystem::MainMenu)("SaveScore", &BodyHitSystem::SaveScore)("TripleScore",
                                                                                    &BodyHitSystem::TripleScore);
}

void BodyHitSystem::Awake() {
  g_instance.Claim(*this);
  // Holds the index of the last heart left, not a count: three hearts give 2, an empty list gives
  // -1.
  _currentHealth = static_cast<std::int32_t>(hearts.size()) - 1;
  if (buttonsDied) buttonsDied->SetActive(false);
  if (buttonsDefault) buttonsDefault->SetActive(true);
  _colorBlindPalette = InterfacePreferences::StoredColorBlindPalette();
  InterfacePreferences::ColorBlindPaletteChanged.Add(this, &BodyHitSystem::UseColorBlindPalette);
  // OnDestroy unsubscribes only when this is set, so a component that never awoke removes nothing.
  _listening = true;
}

void BodyHitSystem::OnDestroy() {
  // The event is class-wide and outlives this component.
  if (_listening) InterfacePreferences::ColorBlindPaletteChanged.Remove(this, &BodyHitSystem::UseColorBlindPalette);
  _listening = false;
  g_instance.Release(*this);
}

void BodyHitSystem::Update() {
  // The number keys of the main row set the target frame rate; with several at once the highest
  // key wins because they are applied in order.
  static constexpr std::array<std::pair<engine::Key, int>, 5> kRates = {{{engine::Key::Num1, 999},
                                                                         {engine::Key::Num2, 60},
                                                                         {engine::Key::Num3, 30},
                                                                         {engine::Key::Num4, 15},
                                                                         {engine::Key::Num5, 5}}};
  engine::Engine& e = engine::Engine::Get();
  for (const auto& [key, fps] : kRates) {
    if (e.input().GetKeyDown(key)) e.time().SetTargetFrameRate(fps);
  }
}

void BodyHitSystem::ShowScore(std::int64_t value) {
  if (textScore) textScore->text = std::to_string(value);
}

void BodyHitSystem::SetCurrentScore(std::int32_t value) {
  // A negative value is read as a sum that wrapped past the top. Nothing in this class clears the
  // flag, so every later call, even with a small value, lands in the branch below and pins the
  // score to kMaxScore.
  if (!_errorMaxValue && (value < 0 || value == kMaxScore)) {
    _errorMaxValue = true;
    engine::Log::Info("Error " + std::to_string(value));
  }
  if (_errorMaxValue) {
    _currentScore = kMaxScore;
    ShowScore(kMaxScore);
    // A count still running would otherwise write over the maximum just shown.
    StopAllRoutines();
    return;
  }
  _currentScore = value;
  // Only one counting routine may write the label; the new one picks up from the number on
  // display.
  StopAllRoutines();
  StartRoutine(ScoreAddAnimation());
  if (_currentScore >= kAchievementScore) {
    if (AchievementsLogic* achievements = AchievementsLogic::Instance()) {
      achievements->OpenAchievement("Skin_NewYear_1");
      achievements->TrySave();
    }
  }
}

engine::Routine BodyHitSystem::ScoreAddAnimation() {
  // Counts from the number the label shows, so a quick series of hits goes on from where the
  // display stands. Waits are game time: the count stretches in slow motion.
  std::int64_t shown = 0;
  if (textScore) {
    const std::string& t = textScore->text;
    // Text that doesn't begin with a number leaves `shown` at 0.
    std::from_chars(t.data(), t.data() + t.size(), shown);
  }
  float currentValue = static_cast<float>(shown);
  float waitTime = 0.02f;
  float delta = 1.0f;
  const float d = static_cast<float>(_currentScore) - currentValue;
  // Leaves before the division by `d` below.
  if (d == 0.0f) {
    ShowScore(_currentScore);
    co_return;
  }
  // Both branches aim at about 1.2 s. A gap of 600 adds 10 per step at 0.02 s, 60 steps in all; a
  // gap of 30 adds 1 per step and waits 0.04 s, 30 steps in all. A negative gap, when the score
  // fell, skips the loop, and the last line shows the score at once.
  if (d > 60.0f) {
    delta = d / 60.0f;
  } else {
    waitTime = (60.0f / d) * 0.02f;
  }
  const float target = static_cast<float>(_currentScore);
  while (currentValue < target) {
    co_await engine::Wait(waitTime);
    // The minimum stops the count at the target, and rounding up keeps the label whole. Rounding
    // also shortens uneven counts: a gap of 90 has a delta of 1.5 but goes 0, 2, 4, so it takes 45
    // steps, not 60.
    currentValue = std::ceil(std::min(currentValue + delta, target));
    ShowScore(static_cast<std::int64_t>(currentValue));
  }
  // Floats hold every whole number only up to 16777216, so the final label comes from the integer
  // score.
  ShowScore(_currentScore);
}

engine::Image* BodyHitSystem::DiagramImage(BodyParts part) const {
  switch (part) {
    case BodyParts::Head:
      return imageHead.get();
    case BodyParts::BodyTop:
      return imageBodyTop.get();
    case BodyParts::LeftTopHand:
      return imageLeftTopHand.get();
    case BodyParts::LeftHand:
      return imageLeftHand.get();
    case BodyParts::RightTopHand:
      return imageRightTopHand.get();
    case BodyParts::RightHand:
      return imageRightHand.get();
    case BodyParts::BodyDown:
      return imageBodyDown.get();
    case BodyParts::LeftTopLeg:
      return imageLeftTopLeg.get();
    case BodyParts::LeftLeg:
      return imageLeftLeg.get();
    case BodyParts::RightTopLeg:
      return imageRightTopLeg.get();
    case BodyParts::RightLeg:
      return imageRightLeg.get();
  }
  return nullptr;  // a value outside the eleven parts tints nothing
}

void BodyHitSystem::HitBodyPart(BodyParts currentBodyPart, std::int32_t score, float percentDamage) {
  // The score counts even when the part turns out to be invalid below. Near the top the sum wraps:
  // 2147483600 + 100 gives -2147483596, which SetCurrentScore takes as overflow.
  SetCurrentScore(WrappingAdd(_currentScore, score));
  const auto index = static_cast<std::size_t>(currentBodyPart);
  if (index >= _damage.size()) return;  // a value outside the eleven parts tints nothing
  // NaN is replaced first because std::clamp would pass it through. The newest hit overwrites the
  // part's earlier value; damage isn't summed here.
  _damage[index] = std::clamp(std::isnan(percentDamage) ? 0.0f : percentDamage, 0.0f, 1.0f);
  Tint(currentBodyPart);
}

void BodyHitSystem::Tint(BodyParts part) {
  engine::Image* image = DiagramImage(part);
  const auto index = static_cast<std::size_t>(part);
  if (!image || index >= _damage.size()) return;
  image->color = DamagePalette::Tint(_damage[index], _colorBlindPalette, startColor, endColor);
}

void BodyHitSystem::UseColorBlindPalette(bool on) {
  _colorBlindPalette = on;
  // Parts not yet hit hold 0 and are repainted too.
  for (std::size_t i = 0; i < _damage.size(); ++i) Tint(static_cast<BodyParts>(i));
}

void BodyHitSystem::SetHeartBool(bool lastHeart) {
  // Heart 0 is the last to be lost, so only its animator gets the flag.
  if (!hearts.empty() && hearts[0]) hearts[0]->SetBool("LastHeart", lastHeart);
}

void BodyHitSystem::KillPlayer() {
  // Each call spends one heart. With three, the first two calls hit hearts 2 and 1 and leave the
  // health at 0; the third falls through to heart 0. Further calls repeat that last part, and the
  // health stays at 0.
  if (_currentHealth > 0) {
    const auto index = static_cast<std::size_t>(_currentHealth);
    if (index < hearts.size() && hearts[index]) hearts[index]->SetTrigger("Hit");
    // Losing heart 1 leaves only heart 0, so its animator is told now, before its own hit.
    if (_currentHealth == 1) SetHeartBool(true);
    --_currentHealth;
    return;
  }
  SetHeartBool(false);
  if (!hearts.empty() && hearts[0]) hearts[0]->SetTrigger("Hit");
  // ResetHealth clears this flag for the rest of the component's life, so the died buttons are
  // offered only until the first reset.
  if (_canResetHealth) {
    if (buttonsDied) buttonsDied->SetActive(true);
    if (buttonsDefault) buttonsDefault->SetActive(false);
  }
}

void BodyHitSystem::ResetHealth() {
  for (auto& heart : hearts) {
    if (heart) heart->SetTrigger("Reset");
  }
  SetHeartBool(false);
  _currentHealth = static_cast<std::int32_t>(hearts.size()) - 1;
  if (buttonsDied) buttonsDied->SetActive(false);
  _canResetHealth = false;
  if (!PlayerResetHealth.empty()) PlayerResetHealth.Raise();
  RestoreFullSpeed();
}

void BodyHitSystem::TripleScore() {
  // Tripled in 64 bits because scores above 715827882 would overflow 32. A capped result equals
  // kMaxScore, which also puts SetCurrentScore into its overflow state.
  const std::int64_t tripled = 3 * static_cast<std::int64_t>(_currentScore);
  SetCurrentScore(tripled > kMaxScore ? kMaxScore : static_cast<std::int32_t>(tripled));
}

void BodyHitSystem::SaveScore() {
  DataManager* data = DataManager::Instance();
  if (!data) return;
  // In 64 bits the 32-bit overflow shows as a sum above the top; the account saturates there.
  const std::int64_t sum = static_cast<std::int64_t>(data->CurrentScore()) + _currentScore;
  // The flag makes an overflowed level bank the maximum whatever the account held.
  const bool saturate = sum >= kMaxScore || sum < 0 || _errorMaxValue;
  data->SetCurrentScore(saturate ? kMaxScore : static_cast<std::int32_t>(sum));
  // Reports the account total just stored, not this level's score.
  data->NewScoreLeaderBoard("MaxScores", data->CurrentScore());
}

void BodyHitSystem::RestartLevel() {
  // Banked before the switch begins, as until then the level's score is held only in this
  // component.
  SaveScore();
  SwitchScene("GameScene");
}

void BodyHitSystem::MainMenu() {
  SaveScore();
  SwitchScene("MainMenu");
}

}  // namespace game
