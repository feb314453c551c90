#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"

namespace {

struct Layer : engine::Subsystem {};
struct DerivedLayer : Layer {};
struct OtherLayer : engine::Subsystem {};

// Components and assets reach their layer from code that may run with no engine at all (a
// component freed after its engine) or with an engine built without that layer (logic tests).
TEST(FindSubsystemTest, IsNullWithoutAnEngineAndAgainOnceTheEngineIsGone) {
  EXPECT_EQ(engine::FindSubsystem<Layer>(), nullptr);
  {
    engine::Engine engine;
    engine.AddSubsystem(std::make_unique<Layer>());
    EXPECT_NE(engine::FindSubsystem<Layer>(), nullptr);
  }
  EXPECT_EQ(engine::Engine::TryGet(), nullptr);
  EXPECT_EQ(engine::FindSubsystem<Layer>(), nullptr);
}

TEST(FindSubsystemTest, FindsTheCurrentEnginesLayerByItsOwnTypeOrABaseAndNullForOneItLacks) {
  engine::Engine engine;
  EXPECT_EQ(engine::Engine::TryGet(), &engine);
  EXPECT_EQ(engine::FindSubsystem<Layer>(), nullptr);
  DerivedLayer& derived = engine.AddSubsystem(std::make_unique<DerivedLayer>());
  EXPECT_EQ(engine::FindSubsystem<DerivedLayer>(), &derived);
  EXPECT_EQ(engine::FindSubsystem<Layer>(), &derived);
  EXPECT_EQ(engine::FindSubsystem<OtherLayer>(), nullptr);
  OtherLayer& other = engine.AddSubsystem(std::make_unique<OtherLayer>());
  EXPECT_EQ(engine::FindSubsystem<OtherLayer>(), &other);
  EXPECT_EQ(engine::FindSubsystem<Layer>(), &derived);
}

}  // namespace
