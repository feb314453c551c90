#include "engine/physics/ContactTracker.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

using Obs = ContactTracker::Observation;

struct Result {
  std::vector<std::uint64_t> began;
  std::vector<std::uint64_t> ended;
};

Result Advance(ContactTracker& t, std::vector<Obs> seen) {
  std::vector<std::size_t> began;
  std::vector<std::uint64_t> ended;
  t.Update(seen, began, ended);
  Result r;
  for (std::size_t i : began) r.began.push_back(seen[i].key);
  r.ended = ended;
  return r;
}

TEST(ContactTrackerTest, PairsBeginOnceEndOnceAndIgnoreTheirManifoldCountAndOrder) {
  const auto ab = ContactTracker::Key(1, 2);
  const auto ac = ContactTracker::Key(3, 1);
  ASSERT_EQ(ContactTracker::Key(2, 1), ab) << "the key does not depend on the order of the bodies";
  ContactTracker t;
  struct Step {
    std::vector<Obs> seen;
    std::vector<std::uint64_t> began, ended;
  } steps[] = {
      {{{ab, 7}, {ab, 3}}, {ab}, {}},       // two manifolds of one compound pair: one began
      {{{ab, 3}}, {}, {}},                  // one manifold went, the pair still touches
      {{{ac, 0}, {ab, 1}}, {ac}, {}},       // reordered in Bullet's list, one new pair
      {{{ac, 0}, {ab, 1}}, {}, {}},         // unchanged (the fast path)
      {{{ac, 4}}, {}, {ab}},
      {{}, {}, {ac}},
      {{{ab, 2}}, {ab}, {}},                // touching again is a new contact
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Result r = Advance(t, steps[i].seen);
    EXPECT_EQ(r.began, steps[i].began) << "step " << i;
    EXPECT_EQ(r.ended, steps[i].ended) << "step " << i;
  }
}

TEST(ContactTrackerTest, ForgettingABodyEndsItsPairsWithoutEvents) {
  ContactTracker t;
  const auto ab = ContactTracker::Key(1, 2);
  const auto bc = ContactTracker::Key(2, 3);
  Advance(t, {{ab, 0}, {bc, 1}});
  t.Forget(1);
  EXPECT_FALSE(t.IsTouching(ab));
  EXPECT_TRUE(t.IsTouching(bc));
  const Result r = Advance(t, {{bc, 0}});
  EXPECT_TRUE(r.began.empty());
  EXPECT_TRUE(r.ended.empty()) << "the forgotten pair does not end a second time";
}

}  // namespace
}  // namespace engine
