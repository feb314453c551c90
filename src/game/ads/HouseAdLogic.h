#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace game {

/// The full-screen house advertisement that the stand-in SDK shows: one of the game's own levels
/// or skins with its picture, a countdown and a close button (templates/ads/house_ad).
///
/// Everything runs on unscaled time, since the game under it is paused. A full-screen one closes
/// by itself when its countdown ends; a rewarded one pays when its countdown ends, says so, and
/// closes a moment later. The close button closes at once at any time; closed before the end, a
/// rewarded one pays nothing.
class HouseAdLogic : public engine::Behaviour {
  TUMBLE_COMPONENT(HouseAdLogic)

 public:
  /// How long "reward earned" stays on screen before a rewarded advertisement closes itself.
  static constexpr double kEarnedSeconds = 1.5;

  engine::Ref<engine::Image> picture;
  engine::Ref<engine::Text> caption;
  engine::Ref<engine::Text> countdown;

  void Reflect(engine::Fields& f) override { f("picture", picture)("caption", caption)("countdown", countdown); }

  struct Promotion {
    std::string caption;
    engine::Asset<engine::Sprite> picture;
  };
  /// Starts the countdown. `onReward` is called once when a rewarded countdown ends; `onClosed`
  /// once when the advertisement goes, with whether its countdown had ended.
  void Begin(bool rewarded, double seconds, Promotion promotion, std::function<void()> onReward,
             std::function<void(bool watched)> onClosed);
  /// The close button.
  void Close();

  bool rewarded() const { return _rewarded; }
  bool watched() const { return _watched; }
  /// Whole seconds left of the countdown, rounded up; 0 once it has ended.
  int secondsLeft() const;

  void Update() override;
  void ReflectOperations(engine::Operations& ops) override;

 private:
  void ShowCountdown();

  bool _rewarded = false;
  bool _watched = false;
  bool _closed = false;
  double _endsAt = 0.0;
  std::function<void()> _onReward;
  std::function<void(bool)> _onClosed;
};

}  // namespace game
