/*
 * Tabulates how instance policies settle a contest between two components of the same type. Solo
 * claims the instance in Awake and releases it in OnDestroy; Observe plays one fixed script
 * against a policy and returns what it saw as a Seen, which the parameterised test compares with
 * the expected row. The instance is static and so outlives any single engine. The last test
 * therefore checks that a new engine starts without the holder left by an earlier one.
 */
#include "engine/core/SingleInstance.h"

#include <gtest/gtest.h>

#include <string>

#include "../../support/CaseNames.h"
#include "../../support/EngineFixture.h"
#include "engine/core/SceneManager.h"

namespace {

// The policy is a template argument, so each policy has its own class and with it its own static
// instance; cases for different policies cannot disturb one another.
template <engine::InstancePolicy kPolicy>
class Solo : public engine::Component {
  TUMBLE_COMPONENT(Solo)

 public:
  static inline engine::SingleInstance<Solo, kPolicy> instance;
  // AddComponent on an active object awakes it at once, so Observe can read the outcome of the
  // contest without running a frame.
  void Awake() override { instance.Claim(*this); }
  void OnDestroy() override { instance.Release(*this); }
};

/// What one policy does when a second copy awakes and the instance is then destroyed.
struct Seen {
  std::string instanceAfterSecond;  ///< "first" or "second"
  bool secondRemovesItself = false;
  bool survivesSceneLoads = false;
  bool nullWhileDestroying = false;
  bool nullOnceDestroyed = false;
  // Memberwise equality lets a single EXPECT_EQ compare a whole row.
  bool operator==(const Seen&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print both sides of a failed
// comparison.
void PrintTo(const Seen& s, std::ostream* os) {
  *os << "{instance " << s.instanceAfterSecond << ", second removes itself " << s.secondRemovesItself
      << ", survives loads " << s.survivesSceneLoads << ", null while destroying " << s.nullWhileDestroying
      << ", null once destroyed " << s.nullOnceDestroyed << "}";
}

template <engine::InstancePolicy kPolicy>
Seen Observe(engine::Engine& engine) {
  using T = Solo<kPolicy>;
  auto* first = engine.scenes().active().CreateObject("First")->template AddComponent<T>();
  auto* second = engine.scenes().active().CreateObject("Second")->template AddComponent<T>();
  Seen seen;
  T* winner = T::instance.get();
  seen.instanceAfterSecond = winner == first ? "first" : winner == second ? "second" : "none";
  // Read before any frame runs: an object marked for destruction still exists until the frame end,
  // so the pointer is valid here.
  seen.secondRemovesItself = second->gameObject().destroying();
  // Without a holder there is nothing to destroy, and the remaining flags keep their false
  // defaults.
  if (!winner) return seen;
  seen.survivesSceneLoads = &winner->gameObject().scene() == &engine.scenes().persistent();
  engine::Destroy(winner);
  // Sampled between the Destroy call and the frame end, the one stretch in which the policies
  // differ on whether the instance still reads as set.
  seen.nullWhileDestroying = T::instance.get() == nullptr;
  // Completes the destruction. From here on winner dangles, so only the static instance is read.
  engine.RunFrame(1.0 / 60.0);
  seen.nullOnceDestroyed = T::instance.get() == nullptr;
  return seen;
}

struct PolicyCase {
  const char* name;
  // A pointer to an instantiated Observe turns the compile-time policy into a value that a table
  // row can hold.
  Seen (*observe)(engine::Engine&);
  Seen expected;
};

class SingleInstanceTest : public testing_support::EngineTest, public ::testing::WithParamInterface<PolicyCase> {};

TEST_P(SingleInstanceTest, KeepsTheInstanceItsPolicyNames) {
  EXPECT_EQ(GetParam().observe(engine), GetParam().expected);
}

// The braces follow the field order of Seen. For example, the "LatestWins" row says that the
// second copy holds the instance, the first-come copy does not make it remove itself, it does not
// survive loads, and it stays readable until the destruction is complete.
INSTANTIATE_TEST_SUITE_P(
    Policies, SingleInstanceTest,
    ::testing::Values(PolicyCase{"FirstWinsAndSurvivesLoads",
                                 &Observe<engine::kFirstWinsAndSurvivesLoads>,
                                 {"first", true, true, true, true}},
                      PolicyCase{"FirstWins", &Observe<engine::kFirstWins>, {"first", true, false, true, true}},
                      PolicyCase{"LatestWins", &Observe<engine::kLatestWins>, {"second", false, false, false, true}},
                      PolicyCase{"LatestWinsUntilDestroyed",
                                 &Observe<engine::kLatestWinsUntilDestroyed>,
                                 {"second", false, false, true, true}}),
    testing_support::ByName{});

TEST(SingleInstanceFreshEngineTest, AFreshEngineHasNoInstance) {
  using T = Solo<engine::kFirstWinsAndSurvivesLoads>;
  {
    // This engine goes away at the closing brace while Manager still holds the instance. Under a
    // first-wins policy, a holder left over from it would make the second engine's manager lose
    // its claim.
    engine::Engine first;
    first.scenes().ResetActive("First");
    first.scenes().active().CreateObject("Manager")->AddComponent<T>();
    ASSERT_NE(T::instance.get(), nullptr);
  }
  engine::Engine second;
  second.scenes().ResetActive("Second");
  EXPECT_EQ(T::instance.get(), nullptr);
  auto* manager = second.scenes().active().CreateObject("Manager")->AddComponent<T>();
  EXPECT_EQ(T::instance.get(), manager);
}

}  // namespace
