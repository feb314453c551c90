#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/anim/AnimationTrack.h"

namespace engine {

/// An operation called by name on the components of the animated object when the playhead
/// reaches `time` (seconds of clip time, 0 to the clip's length).
struct AnimationEvent {
  float time = 0.0f;
  std::string operation;
};

/// Keyframe tracks and events over a length of clip time; looping or played once and held at its
/// end. An additive clip adds to the pose its targets had when the animator first bound them
/// (rotations compose after the rest rotation, positions add, scales multiply), so a clip can sway
/// a part around whatever rest pose its template gives it. Immutable once made and shared.
class AnimationClip {
 public:
  struct Settings {
    std::string name;  ///< the asset name, for log lines
    /// Negative: the last key or event time.
    float length = -1.0f;
    bool loop = false;
    bool additive = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;
  };

  /// A looping clip needs a positive length; event times lie within the length (the JSON reader
  /// reports data that breaks this).
  explicit AnimationClip(Settings settings);

  const std::string& name() const { return _s.name; }
  float length() const { return _s.length; }
  bool loop() const { return _s.loop; }
  bool additive() const { return _s.additive; }
  const std::vector<AnimationTrack>& tracks() const { return _s.tracks; }
  /// In time order (events at one time keep the order they were written in).
  const std::vector<AnimationEvent>& events() const { return _s.events; }

  /// Where in the clip a playhead that has run for `elapsed` seconds of clip time stands: wrapped
  /// into [0, length) when looping, held at the length otherwise.
  float LocalTime(double elapsed) const;

  /// Appends, in firing order, the events the playhead passes moving from `from` to `to` (elapsed
  /// clip time, unwrapped): those at times in (from, to], plus those at exactly `from` when
  /// `includeFrom` (the first step after a state is entered, so events at 0 fire). Each pass of a
  /// looping clip fires each event once, so a step spanning passes fires it once per pass; an event
  /// at the end and one at 0 both fire on a wrap. Stops after `limit` events and returns false
  /// then (true when every due event was appended).
  bool CollectEvents(double from, double to, bool includeFrom, std::vector<const AnimationEvent*>& out,
                     std::size_t limit) const;

 private:
  Settings _s;
};

}  // namespace engine
