/*
 * Gives the animation tests their state machines and animators: a machine parsed from JSON text is
 * stored under a name and then loaded by that name, just as one from the asset folder is.
 */
#include "AnimFixture.h"

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationJsonReader.h"

namespace anim_testing {

engine::Asset<engine::StateMachine> AnimTest::MachineFromText(const std::string& name, const char* text) {
  auto machine =
      engine::AnimationJsonReader::ReadStateMachine(nlohmann::json::parse(text), name, name + ".json", nullptr);
  EXPECT_TRUE(machine.ok()) << (machine.ok() ? "" : machine.error());
  if (!machine.ok()) return {};
  // Stored first, because LoadMachine finds a machine by its name; a text that could not be read
  // has already returned an empty handle.
  engine.assets().Put(name, machine.value());
  return LoadMachine(name);
}

engine::Asset<engine::StateMachine> AnimTest::LoadMachine(const std::string& name) {
  auto loaded = engine.assets().Load<engine::StateMachine>(name);
  EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.error());
  return loaded.ok() ? loaded.value() : engine::Asset<engine::StateMachine>{};
}

engine::Animator* AnimTest::AddAnimator(engine::GameObject* object, engine::Asset<engine::StateMachine> machine) {
  auto* animator = object->AddComponent<engine::Animator>();
  animator->stateMachine = std::move(machine);
  return animator;
}

}  // namespace anim_testing
