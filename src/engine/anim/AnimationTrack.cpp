#include "engine/anim/AnimationTrack.h"

#include <algorithm>
#include <cassert>

namespace engine {
namespace {

float Mix(float a, float b, float u) { return a + (b - a) * u; }
glm::vec3 Mix(glm::vec3 a, glm::vec3 b, float u) { return a + (b - a) * u; }
// glm::slerp takes the shorter way round, so keys a designer wrote as 350° and 10° pass through 0°.
glm::quat Mix(glm::quat a, glm::quat b, float u) { return glm::normalize(glm::slerp(a, b, u)); }
bool Mix(bool a, bool, float) { return a; }

template <class T>
T SampleKeys(const std::vector<Keyframe<T>>& keys, Interpolation interpolation, float time) {
  // Written so that a time that is not a number (a looping clip's playhead wrapped from infinity)
  // holds the first key: it compares false with every key and would run the search off the end.
  if (!(time > keys.front().time)) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // First key strictly after `time`; the one before it starts the segment.
  const auto next =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe<T>& k) { return t < k.time; });
  const auto& k1 = *next;
  const auto& k0 = *(next - 1);
  if (interpolation == Interpolation::Step) return k0.value;
  float u = (time - k0.time) / (k1.time - k0.time);
  if (interpolation == Interpolation::Smooth) u = u * u * (3.0f - 2.0f * u);
  return Mix(k0.value, k1.value, u);
}

}  // namespace

AnimationTrack::AnimationTrack(TrackTarget target, Interpolation interpolation, Keys keys)
    : _target(std::move(target)), _interpolation(interpolation), _keys(std::move(keys)) {
  assert(_keys.index() == ValueKindOf(_target.property) &&
         "AnimationTrack: the keys must be of the kind the target property asks for");
  std::visit(
      [](const auto& ks) {
        assert(!ks.empty() && "AnimationTrack: a track needs at least one key");
        for (std::size_t i = 1; i < ks.size(); ++i)
          assert(ks[i - 1].time < ks[i].time && "AnimationTrack: key times must increase strictly");
        (void)ks;
      },
      _keys);
  if (_keys.index() == 3) _interpolation = Interpolation::Step;
}

AnimValue AnimationTrack::Sample(float time) const {
  return std::visit([&](const auto& ks) -> AnimValue { return SampleKeys(ks, _interpolation, time); }, _keys);
}

float AnimationTrack::lastKeyTime() const {
  return std::visit([](const auto& ks) { return ks.back().time; }, _keys);
}

std::size_t AnimationTrack::ValueKindOf(TrackProperty property) {
  switch (property) {
    case TrackProperty::Float:
      return 0;
    case TrackProperty::LocalPosition:
    case TrackProperty::LocalScale:
      return 1;
    case TrackProperty::LocalRotation:
      return 2;
    case TrackProperty::Active:
      return 3;
  }
  return 0;
}

}  // namespace engine
