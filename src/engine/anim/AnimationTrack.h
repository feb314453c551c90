#pragma once

#include <string>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// The property of an object a track drives. The value kind follows from it: vectors for position
/// and scale, a rotation for rotation, a flag for `Active`, a single float for `Float`.
enum class TrackProperty { LocalPosition, LocalRotation, LocalScale, Active, Float };

/// How a track moves between two keys. `Smooth` eases in and out of every key (its rate of change
/// is zero at each key), which suits poses that swing between extremes. Flags always step.
enum class Interpolation { Linear, Smooth, Step };

/// Where a track writes: an object found by `path` below the animated object ("" is the animated
/// object itself, "BodyDown/BodyTop" a descendant), and one of its properties. For `Float`, the
/// first component of type `componentType` on that object is asked for `propertyName` through
/// Component::FindFloatProperty.
struct TrackTarget {
  std::string path;
  TrackProperty property = TrackProperty::LocalPosition;
  std::string componentType;
  std::string propertyName;
};

template <class T>
struct Keyframe {
  float time = 0.0f;
  T value{};
};

/// A value a track produces, of the kind its property asks for.
using AnimValue = std::variant<float, glm::vec3, glm::quat, bool>;

/// Keyframes of one property over clip time. Immutable once made; shared by every animator that
/// plays its clip.
class AnimationTrack {
 public:
  using Keys = std::variant<std::vector<Keyframe<float>>, std::vector<Keyframe<glm::vec3>>,
                            std::vector<Keyframe<glm::quat>>, std::vector<Keyframe<bool>>>;

  /// The keys must be non-empty, in strictly increasing time from 0 on, and of the kind the
  /// target's property asks for (the JSON reader checks all of this and reports data errors).
  AnimationTrack(TrackTarget target, Interpolation interpolation, Keys keys);

  /// The value at clip time `time`: the first key's before it, the last key's after the last.
  AnimValue Sample(float time) const;

  const TrackTarget& target() const { return _target; }
  Interpolation interpolation() const { return _interpolation; }
  const Keys& keys() const { return _keys; }
  float lastKeyTime() const;

  /// The value kind `property` asks for, as an index into AnimValue (and Keys).
  static std::size_t ValueKindOf(TrackProperty property);

 private:
  TrackTarget _target;
  Interpolation _interpolation;
  Keys _keys;
};

}  // namespace engine
