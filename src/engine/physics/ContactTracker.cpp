/*
 * Compares the pairs seen in a step with those touching before and reports the differences. Update
 * stamps the known pairs in the hash table, drops the ones left without a fresh stamp, then merges
 * the new ones into the sorted list. Between calls _touching and the table hold the same keys, so
 * a change to one must be made to the other.
 */
#include "engine/physics/ContactTracker.h"

#include <algorithm>

namespace engine {

namespace {

bool ByKeyThenPayload(const ContactTracker::Observation& x, const ContactTracker::Observation& y) {
  return x.key < y.key || (x.key == y.key && x.payload < y.payload);
}

}  // namespace

void ContactTracker::Update(std::span<const Observation> seen, std::vector<Observation>& began,
                            std::vector<std::uint64_t>& ended) {
  const bool same = seen.size() == _lastOrder.size() &&
                    std::equal(seen.begin(), seen.end(), _lastOrder.begin(),
                               [](const Observation& o, std::uint64_t key) { return o.key == key; });
  if (same) return;
  _lastOrder.resize(seen.size());
  for (std::size_t i = 0; i < seen.size(); ++i) _lastOrder[i] = seen[i].key;

  if (++_update == 0) {
    // After 2^32 updates the counter starts again: no slot may look seen by the new one.
    for (Slot& s : _slots) s.seenIn = 0;
    _update = 1;
  }
  const std::size_t firstBegan = began.size();
  std::size_t matched = 0;
  for (const Observation& o : seen) {
    const std::size_t slot = Find(o.key);
    if (slot == kNone) {
      began.push_back(o);
    } else if (_slots[slot].seenIn != _update) {
      // Stamping counts a pair once however many observations it has, so matched equals the size
      // of _touching exactly when no pair ended.
      _slots[slot].seenIn = _update;
      ++matched;
    }
  }

  if (matched != _touching.size()) {
    _scratch.clear();
    for (std::uint64_t key : _touching) {
      // Looked up afresh for each key, because Erase can move other entries to new slots.
      const std::size_t slot = Find(key);
      if (_slots[slot].seenIn == _update) {
        _scratch.push_back(key);
      } else {
        ended.push_back(key);
        Erase(slot);
      }
    }
    _touching.swap(_scratch);
  }

  if (began.size() == firstBegan) return;
  const auto fresh = began.begin() + static_cast<std::ptrdiff_t>(firstBegan);
  std::sort(fresh, began.end(), ByKeyThenPayload);
  // Duplicates are counted too, so this may reserve more than needed but never less. It must
  // precede Place, which relies on finding a free slot.
  Reserve(_touching.size() + static_cast<std::size_t>(began.end() - fresh));
  _scratch.clear();
  std::size_t old = 0;
  for (auto it = fresh; it != began.end(); ++it) {
    if (it != fresh && it->key == (it - 1)->key) continue;
    while (old < _touching.size() && _touching[old] < it->key) _scratch.push_back(_touching[old++]);
    _scratch.push_back(it->key);
    Place(Slot{it->key, _update, true});
  }
  while (old < _touching.size()) _scratch.push_back(_touching[old++]);
  _touching.swap(_scratch);
}

void ContactTracker::Forget(std::uint32_t id) {
  auto names = [id](std::uint64_t key) { return First(key) == id || Second(key) == id; };
  for (std::uint64_t key : _touching) {
    if (names(key)) Erase(Find(key));
  }
  std::erase_if(_touching, names);
  // If the keys stayed here, the same sequence seen again would take the shortcut in Update and
  // its pairs would not be reported as begun.
  std::erase_if(_lastOrder, names);
}

std::size_t ContactTracker::Home(std::uint64_t key) const {
  // Fibonacci hashing: the ids of neighbouring bodies differ in their low bits only, and the
  // multiplication spreads those over the bits kept.
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> _shift);
}

std::size_t ContactTracker::Find(std::uint64_t key) const {
  // Home must not run on an empty table: _shift is then 64, and shifting a 64-bit value that far
  // is undefined.
  if (_slots.empty()) return kNone;
  const std::size_t mask = _slots.size() - 1;
  // Ends: the table is never more than half full.
  for (std::size_t i = Home(key);; i = (i + 1) & mask) {
    if (!_slots[i].used) return kNone;
    if (_slots[i].key == key) return i;
  }
}

void ContactTracker::Place(const Slot& slot) {
  const std::size_t mask = _slots.size() - 1;
  std::size_t i = Home(slot.key);
  while (_slots[i].used) i = (i + 1) & mask;
  _slots[i] = slot;
}

void ContactTracker::Erase(std::size_t slot) {
  // Backward shift: later entries of the same run move into the hole when their home allows, so
  // every key stays reachable from its home without tombstones.
  const std::size_t mask = _slots.size() - 1;
  std::size_t hole = slot;
  for (std::size_t j = (hole + 1) & mask; _slots[j].used; j = (j + 1) & mask) {
    const std::size_t home = Home(_slots[j].key);
    // An entry may fill the hole only if its home is not past it, measured with wraparound. With
    // the hole at 3 and j at 5, home 3 gives 2 >= 2 and moves; home 4 gives 1 >= 2 and stays.
    if (((j - home) & mask) >= ((j - hole) & mask)) {
      _slots[hole] = _slots[j];
      hole = j;
    }
  }
  _slots[hole] = Slot{};
}

void ContactTracker::Reserve(std::size_t pairs) {
  if (2 * pairs <= _slots.size()) return;
  std::size_t size = 16;
  int bits = 4;
  // For 9 pairs the size goes from 16 to 32 and bits to 5, so _shift becomes 59. Entries are
  // placed anew because their homes depend on it.
  while (size < 2 * pairs) {
    size *= 2;
    ++bits;
  }
  std::vector<Slot> old = std::move(_slots);
  _slots.assign(size, Slot{});
  _shift = 64 - bits;
  for (const Slot& s : old) {
    if (s.used) Place(s);
  }
}

}  // namespace engine
