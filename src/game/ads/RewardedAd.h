#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/ads/RewardType.h"

namespace game {

/// A reward button: its click asks the facade for a rewarded advertisement, and when a reward
/// with its own id is announced (by either SDK) it grants the reward, adds the reward's
/// achievement point and hides itself. Each button pays once.
///
/// "Rewarded_Android" goes with TripleScore, "Rewarded_Android_Second" with BallsRain; a button
/// whose rewardType is neither only hides on its id.
class RewardedAd : public engine::Behaviour {
  TUMBLE_COMPONENT(RewardedAd)

 public:
  std::string AdIDAndroid;
  RewardType rewardType = RewardType::TripleScore;
  /// Shown for noticeSeconds of unscaled time when the advertisement asked for could not be
  /// loaded ("No video right now"); the button stays usable meanwhile.
  engine::Ref<engine::GameObject> unavailableNotice;
  float noticeSeconds = 3.0f;

  void Reflect(engine::Fields& f) override {
    f("AdIDAndroid", AdIDAndroid)("rewardType", rewardType)("unavailableNotice", unavailableNotice)("noticeSeconds",
                                                                                                    noticeSeconds);
  }

  void ClickButtonShowAd();
  void Reward(const std::string& id);
  void Unavailable(const std::string& id);
  const std::string& adId() const { return _AdID; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void ReflectOperations(engine::Operations& ops) override;

 private:
  std::string _AdID;
  bool _listening = false;
  bool _paid = false;
  double _noticeEndsAt = 0.0;
};

}  // namespace game
