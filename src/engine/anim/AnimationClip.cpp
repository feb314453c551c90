/*
 * Settles a clip's event order and length once, then answers from elapsed time alone where a
 * playhead stands and which events a step passed. Both lookups rely on the constructor: events
 * sorted by time and a length that is no longer negative.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

AnimationClip::AnimationClip(Settings settings) : _s(std::move(settings)) {
  std::stable_sort(_s.events.begin(), _s.events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  if (_s.length < 0.0f) {
    float end = 0.0f;
    for (const auto& t : _s.tracks) end = std::max(end, t.lastKeyTime());
    for (const auto& e : _s.events) end = std::max(end, e.time);
    _s.length = end;
  }
  assert((!_s.loop || _s.length > 0.0f) && "AnimationClip: a looping clip needs a positive length");
  assert((_s.events.empty() || (_s.events.front().time >= 0.0f && _s.events.back().time <= _s.length)) &&
         "AnimationClip: event times must lie within the clip");
}

float AnimationClip::LocalTime(double elapsed) const {
  if (elapsed <= 0.0) return 0.0f;
  if (!_s.loop) return static_cast<float>(std::min(elapsed, static_cast<double>(_s.length)));
  const double wrapped = std::fmod(elapsed, static_cast<double>(_s.length));
  return static_cast<float>(wrapped);
}

bool AnimationClip::CollectEvents(double from, double to, bool includeFrom, std::vector<const AnimationEvent*>& out,
                                  std::size_t limit) const {
  if (_s.events.empty() || to < from) return true;
  const auto due = [&](double at) { return (at > from || (includeFrom && at == from)) && at <= to; };
  std::size_t added = 0;
  if (!_s.loop) {
    for (const auto& e : _s.events) {
      if (!due(static_cast<double>(e.time))) continue;
      // Tested before appending, so exactly `limit` due events still give true; one more gives
      // false.
      if (added == limit) return false;
      out.push_back(&e);
      ++added;
    }
    return true;
  }
  // Pass k covers elapsed time [k·length, (k+1)·length]; an event at e sits at k·length + e in it.
  const double length = static_cast<double>(_s.length);
  // Starting at the pass that holds `from` skips the finished ones. With length 2 and events at 0
  // and 2, a step from 1.5 to 2.5 visits passes 0 and 1: the end event fires at 2 in pass 0, then
  // the start event at 2 in pass 1.
  const double firstPass = std::max(0.0, std::floor(from / length));
  const double lastPass = std::floor(to / length);
  for (double pass = firstPass; pass <= lastPass; pass += 1.0) {
    for (const auto& e : _s.events) {
      if (!due(pass * length + static_cast<double>(e.time))) continue;
      if (added == limit) return false;
      out.push_back(&e);
      ++added;
    }
  }
  return true;
}

}  // namespace engine
