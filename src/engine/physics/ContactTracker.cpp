#include "engine/physics/ContactTracker.h"

#include <algorithm>

namespace engine {

bool ContactTracker::Update(std::vector<Observation>& seen, std::vector<std::size_t>& began,
                            std::vector<std::uint64_t>& ended) {
  const bool same = seen.size() == _lastOrder.size() &&
                    std::equal(seen.begin(), seen.end(), _lastOrder.begin(),
                               [](const Observation& o, std::uint64_t key) { return o.key == key; });
  if (same) return false;
  _lastOrder.resize(seen.size());
  for (std::size_t i = 0; i < seen.size(); ++i) _lastOrder[i] = seen[i].key;
  std::sort(seen.begin(), seen.end(), [](const Observation& x, const Observation& y) {
    return x.key < y.key || (x.key == y.key && x.payload < y.payload);
  });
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
  std::erase_if(_lastOrder, names);
}

bool ContactTracker::IsTouching(std::uint64_t key) const {
  return std::binary_search(_touching.begin(), _touching.end(), key);
}

}  // namespace engine
