#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/ClassWide.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/gameplay/BodyParts.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

/// The score and the health of one level: counts the score label up, tints the struck part on the
/// body diagram, loses and restores hearts, triples the score as a reward and banks the level score
/// into the account score when the player leaves the level. One per level scene, as `Instance()`.
///
/// The tints blend `startColor` to `endColor` by the part's damage, or follow the colour-blind-safe
/// ramp (DamagePalette) while the player's preference asks for it; a change of that preference
/// re-tints every part on screen at once.
class BodyHitSystem : public engine::Behaviour {
  TUMBLE_COMPONENT(BodyHitSystem)

 public:
  static constexpr std::int32_t kMaxScore = 2147483647;

  // Designer settings.
  std::vector<engine::Ref<engine::Animator>> hearts;
  engine::Ref<engine::GameObject> buttonsDied;
  engine::Ref<engine::GameObject> buttonsDefault;
  engine::Ref<engine::Text> textScore;
  engine::Ref<engine::Image> imageHead, imageBodyTop, imageLeftTopHand, imageLeftHand, imageRightTopHand,
      imageRightHand, imageBodyDown, imageLeftTopLeg, imageLeftLeg, imageRightTopLeg, imageRightLeg;
  glm::vec4 startColor{1.0f, 1.0f, 1.0f, 1.0f};
  glm::vec4 endColor{0.9f, 0.15f, 0.1f, 1.0f};

  /// Raised when the hearts are restored; the lying figure listens to be replaced.
  static inline engine::ClassWide<engine::Event<>> PlayerResetHealth;
  static BodyHitSystem* Instance();

  void Reflect(engine::Fields& f) override;
  void ReflectOperations(engine::Operations& ops) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  std::int32_t CurrentScore() const { return _currentScore; }
  /// The score setter: negative values and 2147483647 enter the overflow state for good.
  void SetCurrentScore(std::int32_t value);
  std::int32_t CurrentHealth() const { return _currentHealth; }
  void SetCurrentHealth(std::int32_t value) { _currentHealth = value; }
  bool overflowed() const { return _errorMaxValue; }

  void HitBodyPart(BodyParts currentBodyPart, std::int32_t score, float percentDamage);
  /// Re-tints every part of the diagram in the palette chosen.
  void UseColorBlindPalette(bool on);
  bool colorBlindPalette() const { return _colorBlindPalette; }
  void KillPlayer();
  void ResetHealth();
  void TripleScore();
  void SaveScore();
  void RestartLevel();
  void MainMenu();

 private:
  engine::Routine ScoreAddAnimation();
  engine::Image* DiagramImage(BodyParts part) const;
  void Tint(BodyParts part);
  void ShowScore(std::int64_t value);
  void SetHeartBool(bool lastHeart);

  bool _errorMaxValue = false;
  std::int32_t _currentScore = 0;
  std::int32_t _currentHealth = 0;
  bool _canResetHealth = true;
  bool _colorBlindPalette = false;
  bool _listening = false;
  std::array<float, 11> _damage{};  // per part, in BodyParts order: the share of its hits the tint shows
};

}  // namespace game
