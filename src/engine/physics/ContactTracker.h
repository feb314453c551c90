#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// Tells which pairs of bodies began and ended touching, step by step. Pairs are keyed on the two
/// body ids, never on Bullet's manifolds (their memory is pooled and reused, and one pair may own
/// several manifolds, one per shape of a compound).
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

  /// Takes every observation of this step. Appends to `began` the index into `seen` of the first
  /// observation of each pair that was not touching in the previous update, and to `ended` the
  /// keys of pairs touching then and not now. Returns whether it sorted `seen` by key (observations
  /// of one pair then sit next to each other): when the keys come in the same order as last time,
  /// nothing began or ended and the sort is skipped (the common case: piles at rest).
  bool Update(std::vector<Observation>& seen, std::vector<std::size_t>& began, std::vector<std::uint64_t>& ended);
  /// Ends every pair of the body silently: a removed body has no contacts, and one made later has
  /// a new id.
  void Forget(std::uint32_t id);
  bool IsTouching(std::uint64_t key) const;
  std::size_t touchingCount() const { return _touching.size(); }

 private:
  std::vector<std::uint64_t> _touching;  // sorted
  std::vector<std::uint64_t> _next;
  std::vector<std::uint64_t> _lastOrder;  // keys of the previous update as they came
};

}  // namespace engine
