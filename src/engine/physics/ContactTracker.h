#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace engine {

/// Tells which pairs of bodies began and ended touching, step by step. Pairs are keyed on the two
/// body ids, never on Bullet's manifolds (their memory is pooled and reused, and one pair may own
/// several manifolds, one per shape of a compound).
///
/// Each observation is matched to the pair it names through a hash table of the touching pairs,
/// so a step costs one look-up per observation, and only what began is sorted: a pile of hundreds
/// of balls in which two pairs part and one meets sorts one observation, not the pile.
class ContactTracker {
 public:
  static std::uint64_t Key(std::uint32_t idA, std::uint32_t idB) {
    if (idA > idB) std::swap(idA, idB);
    return (std::uint64_t{idA} << 32) | idB;
  }
  static std::uint32_t First(std::uint64_t key) { return static_cast<std::uint32_t>(key >> 32); }
  static std::uint32_t Second(std::uint64_t key) { return static_cast<std::uint32_t>(key); }

  /// One touching manifold (or any caller record) of a pair seen this step.
  struct Observation {
    std::uint64_t key;
    std::uint32_t payload;
  };

  /// Takes every observation of this step, in any order. Appends to `began` the observations of
  /// the pairs that were not touching after the previous update, sorted by key and then payload
  /// (the observations of one pair sit next to each other), and to `ended` the keys of the pairs
  /// touching then and not now, ascending. When the keys come in the same order as last time,
  /// nothing began or ended and nothing is looked up (the common case: piles at rest).
  void Update(std::span<const Observation> seen, std::vector<Observation>& began, std::vector<std::uint64_t>& ended);
  /// Ends every pair of the body silently: a removed body has no contacts, and one made later has
  /// a new id.
  void Forget(std::uint32_t id);
  bool IsTouching(std::uint64_t key) const { return Find(key) != kNone; }
  /// The pairs touching after the last update, ascending.
  const std::vector<std::uint64_t>& touching() const { return _touching; }
  std::size_t touchingCount() const { return _touching.size(); }

 private:
  // A slot of the open-addressed table (linear probing, at most half full) of the touching pairs.
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t seenIn = 0;  // the update that last saw the pair; 0: none yet
    bool used = false;
  };
  static constexpr std::size_t kNone = ~std::size_t{0};

  std::size_t Home(std::uint64_t key) const;
  std::size_t Find(std::uint64_t key) const;
  void Place(const Slot& slot);  // into a free slot: the key is not in the table
  void Erase(std::size_t slot);
  void Reserve(std::size_t pairs);

  std::vector<std::uint64_t> _touching;   // sorted
  std::vector<std::uint64_t> _lastOrder;  // keys of the previous update as they came
  std::vector<Slot> _slots;               // a power of two long, or empty
  int _shift = 64;                        // 64 − log2(_slots.size())
  std::uint32_t _update = 0;
  std::vector<std::uint64_t> _scratch;
};

}  // namespace engine
