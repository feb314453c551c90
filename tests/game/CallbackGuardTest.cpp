// Every kind of callback the engine makes into game code, each throwing once: the exception is
// logged once with the object and the callback's name, and the frame and the callbacks after it go
// on. The layers are the real ones (physics, animation, interface), which is why this lives with
// the game's tests rather than the core's.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationJsonReader.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSetup.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Button.h"
#include "support/EngineFixture.h"

namespace {

using engine::GameObject;

/// Throws from the callback it is told to, the first time that callback runs.
class Thrower : public engine::Component {
  TUMBLE_COMPONENT(Thrower)

 public:
  std::string kind;
  /// Runs in Update (a driver for the kinds that need something to call them within a frame).
  std::function<void()> onUpdate;

  void Start() override {
    if (kind == "routine") StartRoutine(ThrowingRoutine());
    if (kind == "delayed call") Invoke([this] { Throw(); }, 0.01f);
  }
  void Update() override {
    if (kind == "Update") Throw();
    if (onUpdate) onUpdate();
  }
  void Listen() { Throw(); }
  void OnCollisionEnter(const engine::Collision&) override {
    if (kind == "OnCollisionEnter") Throw();
  }
  void OnTriggerEnter(engine::Collider&) override {
    if (kind == "OnTriggerEnter") Throw();
  }
  void ReflectOperations(engine::Operations& ops) override { ops("Boom", &Thrower::Throw); }

 private:
  engine::Routine ThrowingRoutine() {
    co_await engine::NextFrame();
    Throw();
  }
  void Throw() {
    if (_thrown) return;
    _thrown = true;
    throw std::runtime_error("boom");
  }
  bool _thrown = false;
};

/// Proves that what comes after the throwing callback still ran.
class Witness : public engine::Component {
  TUMBLE_COMPONENT(Witness)

 public:
  void LateUpdate() override { ++lateUpdates; }
  void Listen() { ++heard; }
  void ReflectOperations(engine::Operations& ops) override { ops("Boom", &Witness::Listen); }
  int lateUpdates = 0;
  int heard = 0;
};

class CallbackGuardTest : public testing_support::EngineTest {
 public:
  CallbackGuardTest() {
    engine.AddSubsystem(std::make_unique<engine::PhysicsWorld>());
    engine.AddSubsystem(std::make_unique<engine::AnimationSystem>());
    engine::RegisterPhysicsComponents(engine.components());
    thrower = scene().CreateObjectInactive("Thrower")->AddComponent<Thrower>();
    witness = scene().CreateObject("Witness")->AddComponent<Witness>();
  }

  /// Both on one object, the thrower first: a callback kind that walks the object's components
  /// must still reach the witness.
  void WitnessBesideTheThrower() {
    engine::Destroy(&witness->gameObject());
    witness = thrower->gameObject().AddComponent<Witness>();
  }

  engine::Scene& Scene() { return scene(); }
  engine::Assets& Assets() { return engine.assets(); }

  Thrower* thrower;
  Witness* witness;
  engine::Event<> event;
  std::vector<engine::PersistentCall> calls;
};

struct Case {
  const char* name;
  const char* kind;
  /// Sets the case up before the thrower wakes; the thrower's object is inactive until then.
  std::function<void(CallbackGuardTest&)> setUp;
  const char* logged;  // the callback and object named in the log
  bool witnessHears;   // the callbacks after the thrower's still ran
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

void PhysicsBody(GameObject& o, bool trigger) {
  o.AddComponent<engine::Rigidbody>()->SetUseGravity(false);
  o.AddComponent<engine::SphereCollider>()->radius = 0.5f;
  GameObject* other = o.scene().CreateObject("Block");
  auto* box = other->AddComponent<engine::BoxCollider>();
  box->isTrigger = trigger;
  box->size = {2, 2, 2};
  box->Refresh();
}

const Case kCases[] = {
    {"Lifecycle", "Update", nullptr, "Thrower::Update on Thrower", false},
    {"Routine", "routine", nullptr, "Thrower::routine ThrowingRoutine on Thrower", false},
    {"DelayedCall", "delayed call", nullptr, "Thrower::delayed call from Start on Thrower", false},
    {"EventListener", "",
     [](CallbackGuardTest& t) {
       t.event.Add(t.thrower, &Thrower::Listen);
       t.event.Add(t.witness, &Witness::Listen);
       t.thrower->onUpdate = [&t] { t.event.Raise(); };
     },
     "Thrower::event listener on Thrower", true},
    {"ButtonClick", "",
     [](CallbackGuardTest& t) {
       auto* button = t.thrower->gameObject().AddComponent<engine::Button>();
       button->onClick.Add(t.thrower, &Thrower::Listen);
       button->onClick.Add(t.witness, &Witness::Listen);
       t.thrower->onUpdate = [button] { button->Press(); };
     },
     "Thrower::event listener on Thrower", true},
    {"PersistentCall", "",
     [](CallbackGuardTest& t) {
       t.WitnessBesideTheThrower();
       auto* button = t.Scene().CreateObject("Button")->AddComponent<engine::Button>();
       engine::PersistentCall call;
       call.target = &t.thrower->gameObject();
       call.method = "Boom";
       button->onClickCalls.push_back(call);
       t.thrower->onUpdate = [button] { button->Press(); };
     },
     "Thrower::persistent call Boom on Thrower", true},
    {"AnimationEvent", "",
     [](CallbackGuardTest& t) {
       t.WitnessBesideTheThrower();
       auto machine = engine::AnimationJsonReader::ReadStateMachine(
           nlohmann::json::parse(R"({"states": [{"name": "Go", "clip": {"length": 1, "events": [
                                      {"time": 0.01, "operation": "Boom"}]}}]})"),
           "anim/boom", "anim/boom.json", nullptr);
       ASSERT_TRUE(machine.ok()) << machine.error();
       t.Assets().Put("anim/boom", machine.value());
       auto loaded = t.Assets().Load<engine::StateMachine>("anim/boom");
       ASSERT_TRUE(loaded.ok());
       t.thrower->gameObject().AddComponent<engine::Animator>()->stateMachine = loaded.value();
     },
     "Thrower::animation event \"Boom\" on Thrower", true},
    {"Collision", "OnCollisionEnter", [](CallbackGuardTest& t) { PhysicsBody(t.thrower->gameObject(), false); },
     "Thrower::OnCollisionEnter on Thrower", false},
    {"Trigger", "OnTriggerEnter", [](CallbackGuardTest& t) { PhysicsBody(t.thrower->gameObject(), true); },
     "Thrower::OnTriggerEnter on Thrower", false},
};

class CallbackGuardTable : public CallbackGuardTest, public ::testing::WithParamInterface<Case> {};

TEST_P(CallbackGuardTable, AnExceptionIsLoggedOnceWithItsCallbackAndTheFrameGoesOn) {
  const Case& c = GetParam();
  thrower->kind = c.kind;
  if (c.setUp) c.setUp(*this);
  engine::LogCapture log;
  thrower->gameObject().SetActive(true);
  constexpr int kFrames = 5;
  Step(kFrames);

  int exceptionLines = 0;
  for (const auto& line : log.Texts())
    if (line.find("Exception in") != std::string::npos) ++exceptionLines;
  EXPECT_EQ(exceptionLines, 1) << "one line, from the innermost guard";
  EXPECT_TRUE(log.Contains(std::string("Exception in ") + c.logged + ": boom"))
      << ::testing::PrintToString(log.Texts());
  EXPECT_EQ(witness->lateUpdates, kFrames) << "every frame ran to its end";
  if (c.witnessHears) {
    EXPECT_GE(witness->heard, 1) << "the callbacks after the throwing one still ran";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, CallbackGuardTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
