#include "engine/physics/ContactTracker.h"

#include <algorithm>

namespace engine {

void ContactTracker::Update(std::vector<Observation>& seen, std::vector<std::size_t>& began,
                            std::vector<std::uint64_t>& ended) {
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
}

void ContactTracker::Forget(std::uint32_t id) {
  std::erase_if(_touching, [id](std::uint64_t key) { return First(key) == id || Second(key) == id; });
}

bool ContactTracker::IsTouching(std::uint64_t key) const {
  return std::binary_search(_touching.begin(), _touching.end(), key);
}

}  // namespace engine
