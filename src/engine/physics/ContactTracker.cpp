#include "engine/physics/ContactTracker.h"

#include <algorithm>

namespace engine {
namespace {

bool Before(const ContactTracker::Observation& x, const ContactTracker::Observation& y) {
  return x.key < y.key || (x.key == y.key && x.payload < y.payload);
}

bool Same(const ContactTracker::Observation& x, const ContactTracker::Observation& y) {
  return x.key == y.key && x.payload == y.payload;
}

}  // namespace

void ContactTracker::Sort(std::vector<Observation>& seen) {
  // An observation equal to the previous one at its place keeps its place among the others of its
  // kind: walking the previous sorted order and keeping those gives them sorted for nothing.
  _kept.clear();
  for (const std::uint32_t i : _lastSorted) {
    if (i < seen.size() && Same(seen[i], _last[i])) _kept.push_back(i);
  }
  _changed.clear();
  for (std::uint32_t i = 0; i < seen.size(); ++i) {
    if (i >= _last.size() || !Same(seen[i], _last[i])) _changed.push_back(i);
  }
  const auto byObservation = [&seen](std::uint32_t x, std::uint32_t y) { return Before(seen[x], seen[y]); };
  std::sort(_changed.begin(), _changed.end(), byObservation);
  _order.resize(seen.size());
  std::merge(_kept.begin(), _kept.end(), _changed.begin(), _changed.end(), _order.begin(), byObservation);

  _last = seen;
  _sorted.resize(seen.size());
  for (std::size_t k = 0; k < _order.size(); ++k) _sorted[k] = seen[_order[k]];
  seen.swap(_sorted);
  _lastSorted.swap(_order);
}

bool ContactTracker::Update(std::vector<Observation>& seen, std::vector<std::size_t>& began,
                            std::vector<std::uint64_t>& ended) {
  const bool same = seen.size() == _last.size() &&
                    std::equal(seen.begin(), seen.end(), _last.begin(),
                               [](const Observation& o, const Observation& last) { return o.key == last.key; });
  if (same) return false;
  Sort(seen);
  _next.clear();
  std::size_t old = 0;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const std::uint64_t key = seen[i].key;
    if (!_next.empty() && _next.back() == key) continue;
    while (old < _touching.size() && _touching[old] < key) ended.push_back(_touching[old++]);
    if (old < _touching.size() && _touching[old] == key) {
      ++old;
    } else {
      began.push_back(i);
    }
    _next.push_back(key);
  }
  while (old < _touching.size()) ended.push_back(_touching[old++]);
  _touching.swap(_next);
  return true;
}

void ContactTracker::Forget(std::uint32_t id) {
  auto names = [id](std::uint64_t key) { return First(key) == id || Second(key) == id; };
  std::erase_if(_touching, names);
  // The remaining observations close up; their sorted order stays, under their new places.
  _order.assign(_last.size(), UINT32_MAX);
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < _last.size(); ++i) {
    if (names(_last[i].key)) continue;
    _order[i] = kept;
    _last[kept++] = _last[i];
  }
  _last.resize(kept);
  std::erase_if(_lastSorted, [this](std::uint32_t i) { return _order[i] == UINT32_MAX; });
  for (std::uint32_t& i : _lastSorted) i = _order[i];
}

bool ContactTracker::IsTouching(std::uint64_t key) const {
  return std::binary_search(_touching.begin(), _touching.end(), key);
}

}  // namespace engine
