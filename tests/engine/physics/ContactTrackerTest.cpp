#include "engine/physics/ContactTracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace engine {
namespace {

using Obs = ContactTracker::Observation;

struct Result {
  std::vector<std::uint64_t> began;
  std::vector<std::uint64_t> ended;
};

Result Advance(ContactTracker& t, const std::vector<Obs>& seen) {
  std::vector<Obs> began;
  std::vector<std::uint64_t> ended;
  t.Update(seen, began, ended);
  Result r;
  for (const Obs& o : began) {
    if (r.began.empty() || r.began.back() != o.key) r.began.push_back(o.key);
  }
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
      {{{ab, 7}, {ab, 3}}, {ab}, {}},  // two manifolds of one compound pair: one began
      {{{ab, 3}}, {}, {}},             // one manifold went, the pair still touches
      {{{ac, 0}, {ab, 1}}, {ac}, {}},  // reordered in Bullet's list, one new pair
      {{{ac, 0}, {ab, 1}}, {}, {}},    // unchanged (the fast path)
      {{{ac, 4}}, {}, {ab}},
      {{}, {}, {ac}},
      {{{ab, 2}}, {ab}, {}},  // touching again is a new contact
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

// Bullet's manifold list changes a few entries at a time: manifolds come at the end, go by the last
// one taking their place, and their pairs' points come and go. Whatever the tracker keeps of the
// previous steps, what began and ended must be what a full sort of both steps tells, the
// observations of the pairs that began must come as a full sort orders them, and the pairs
// touching must be this step's, ascending.
TEST(ContactTrackerTest, AfterAnyChangeTheEventsMatchAFullSortOfBothSteps) {
  std::mt19937 random(15);
  auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  auto anyObservation = [&] {
    return Obs{ContactTracker::Key(static_cast<std::uint32_t>(pick(40)), static_cast<std::uint32_t>(40 + pick(3))),
               static_cast<std::uint32_t>(pick(1000))};
  };
  ContactTracker t;
  std::set<std::uint64_t> touching;
  std::vector<Obs> list;
  for (int step = 0; step < 2000; ++step) {
    // Now and then a burst (a pile collapsing, a level loading), then a clear-out, so the table
    // grows and every pair leaves it again.
    const int changes = step % 400 == 100 ? 300 : step % 400 == 300 ? -1 : pick(4);
    if (changes < 0) list.clear();
    for (int c = 0; c < changes; ++c) {
      const int what = pick(4);
      if (what == 0 || list.empty() || changes > 4) {
        list.push_back(anyObservation());
      } else if (what == 1) {
        const auto i = static_cast<std::size_t>(pick(static_cast<int>(list.size())));
        list[i] = list.back();
        list.pop_back();
      } else if (what == 2) {
        list[static_cast<std::size_t>(pick(static_cast<int>(list.size())))] = anyObservation();
      } else {
        list[static_cast<std::size_t>(pick(static_cast<int>(list.size())))].payload =
            static_cast<std::uint32_t>(pick(1000));
      }
    }
    if (step % 50 == 49) {
      const auto body = static_cast<std::uint32_t>(pick(40));
      t.Forget(body);
      std::erase_if(touching, [body](std::uint64_t key) { return ContactTracker::First(key) == body; });
      std::erase_if(list, [body](const Obs& o) { return ContactTracker::First(o.key) == body; });
    }
    std::vector<Obs> began;
    std::vector<std::uint64_t> ended;
    t.Update(list, began, ended);

    std::set<std::uint64_t> now;
    for (const Obs& o : list) now.insert(o.key);
    std::vector<std::uint64_t> expectBegan, expectEnded;
    std::set_difference(now.begin(), now.end(), touching.begin(), touching.end(), std::back_inserter(expectBegan));
    std::set_difference(touching.begin(), touching.end(), now.begin(), now.end(), std::back_inserter(expectEnded));
    std::vector<Obs> expectBeganSeen;
    for (const Obs& o : list) {
      if (std::binary_search(expectBegan.begin(), expectBegan.end(), o.key)) expectBeganSeen.push_back(o);
    }
    std::sort(expectBeganSeen.begin(), expectBeganSeen.end(),
              [](const Obs& x, const Obs& y) { return x.key < y.key || (x.key == y.key && x.payload < y.payload); });
    touching = now;
    ASSERT_EQ(ended, expectEnded) << "step " << step;
    ASSERT_EQ(began.size(), expectBeganSeen.size()) << "step " << step;
    for (std::size_t i = 0; i < began.size(); ++i) {
      ASSERT_EQ(began[i].key, expectBeganSeen[i].key) << "step " << step << " at " << i;
      ASSERT_EQ(began[i].payload, expectBeganSeen[i].payload) << "step " << step << " at " << i;
    }
    ASSERT_EQ(t.touching(), std::vector<std::uint64_t>(now.begin(), now.end())) << "step " << step;
    for (std::uint64_t key : now) ASSERT_TRUE(t.IsTouching(key)) << "step " << step;
    for (std::uint64_t key : expectEnded) ASSERT_FALSE(t.IsTouching(key)) << "step " << step;
  }
}

}  // namespace
}  // namespace engine
