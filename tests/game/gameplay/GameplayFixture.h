#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationSetup.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Template.h"
#include "engine/platform/Folders.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/ScratchFolder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/DataManager.h"
#include "game/data/DataSaver.h"
#include "game/gameplay/BodyHitSystem.h"
#include "support/EngineFixture.h"

namespace game::testing {

/// A level-sized world without a window: a data manager with a chosen level and skin of known
/// multipliers, a score system with a label, eleven diagram images and hearts that play the real
/// heart animation, all in fresh folders.
class GameplayTest : public testing_support::EngineTest {
 protected:
  static inline const CipherSettings kCipher{"0123456789abcdef0123456789ABCDEF", "fedcba9876543210"};

  GameplayTest() {
    engine::Folders::Set(_folder / "data", _folder / "config");
    DataSaver::SetCipher(kCipher);
    engine.AddSubsystem(std::make_unique<engine::AnimationSystem>());
    // The hearts' clips drive Image colours, which their load checks against the type.
    engine.components().Register<engine::Image>();
    engine::RegisterAnimAssets(engine.assets(), engine.components());
  }
  ~GameplayTest() override {
    engine::PreferenceStore::CloseShared();
    engine::Folders::Set({}, {});
  }

  DataManager* CreateData(float levelMultiply = 1.0f, float skinMultiply = 0.5f, std::int32_t accountScore = 0) {
    engine::GameObject* object = scene().CreateObjectInactive("Data");
    auto* data = object->AddComponent<DataManager>();
    auto level = std::make_shared<LevelSO>();
    level->objectID = "Level_1";
    level->multiply = levelMultiply;
    auto skin = std::make_shared<SkinSO>();
    skin->objectID = "Skin_1";
    skin->multiply = skinMultiply;
    auto ball = std::make_shared<BallSO>();
    ball->objectID = "Ball_1";
    data->levelsSO = {{"records/test/level", level}};
    data->defaultLevel = data->levelsSO[0];
    data->skinsSO = {{"records/test/skin", skin}};
    data->defaultSkin = data->skinsSO[0];
    data->ballsSO = {{"records/test/ball", ball}};
    data->defaultBall = data->ballsSO[0];
    object->SetActive(true);
    if (accountScore) data->SetCurrentScore(accountScore);
    return data;
  }

  /// The score system with `heartCount` hearts; built inactive so every reference is set before
  /// it awakes, as a scene load does.
  BodyHitSystem* CreateScoreSystem(int heartCount = 3) {
    engine::GameObject* hud = scene().CreateObjectInactive("HUD");
    auto* label = scene().CreateObject("Score", &hud->transform())->AddComponent<engine::Text>();
    label->text = "0";
    auto* hits = hud->AddComponent<BodyHitSystem>();
    hits->textScore = label;
    auto heartMachine = engine.assets().Load<engine::StateMachine>("anim/heart");
    EXPECT_TRUE(heartMachine.ok()) << (heartMachine.ok() ? "" : heartMachine.error());
    for (int i = 0; i < heartCount; ++i) {
      engine::GameObject* heart = scene().CreateObject("Heart" + std::to_string(i), &hud->transform());
      heart->AddComponent<engine::Image>();
      auto* animator = heart->AddComponent<engine::Animator>();
      if (heartMachine.ok()) animator->SetStateMachine(heartMachine.value());
      hits->hearts.emplace_back(animator);
    }
    engine::Ref<engine::Image>* images[] = {&hits->imageHead,        &hits->imageBodyTop,      &hits->imageLeftTopHand,
                                            &hits->imageLeftHand,    &hits->imageRightTopHand, &hits->imageRightHand,
                                            &hits->imageBodyDown,    &hits->imageLeftTopLeg,   &hits->imageLeftLeg,
                                            &hits->imageRightTopLeg, &hits->imageRightLeg};
    for (auto* image : images) *image = scene().CreateObject("Part", &hud->transform())->AddComponent<engine::Image>();
    hits->buttonsDied = scene().CreateObject("ButtonsDied", &hud->transform());
    hits->buttonsDefault = scene().CreateObject("ButtonsDefault", &hud->transform());
    hud->SetActive(true);
    return hits;
  }

  /// Steps frames of exactly one fixed step until the score label stops changing, recording each
  /// new value it shows.
  std::vector<std::string> CountUp(BodyHitSystem& hits, int maxFrames = 400) {
    std::vector<std::string> shown;
    for (int i = 0; i < maxFrames; ++i) {
      Step(1, 0.02);
      const std::string& now = hits.textScore->text;
      if (shown.empty() || shown.back() != now) shown.push_back(now);
    }
    return shown;
  }

  engine::testing::ScratchFolder _folder;
};

}  // namespace game::testing
