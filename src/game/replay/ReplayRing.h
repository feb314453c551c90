#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace game {

/// A world pose as the ring keeps it: the position in 1/128 m steps (±256 m; a body beyond that is
/// far out of sight and is kept at the edge) and the rotation's four parts in 1/32767 steps.
struct PackedPose {
  std::int16_t position[3];
  std::int16_t rotation[4];  ///< all four zero: the slot held no body in that frame
};

struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
};

/// The last few seconds of every recorded body's pose, frame by frame, in memory allocated once:
/// `slots` bodies × `frames` frames. A new frame replaces the oldest. A body is present in a frame
/// only if it was put there, so a body born or destroyed within the ring appears and disappears at
/// its moment. A slot is free again once no stored frame holds it (its last appearance has been
/// overwritten), so a destroyed body's history stays until it is out of the ring.
class ReplayRing {
 public:
  ReplayRing(int slots, int frames);

  int slots() const { return _slots; }
  int capacity() const { return _frames; }
  /// Frames stored, at most capacity().
  int frameCount() const { return _count; }
  /// The bytes of the pose storage and its bookkeeping (times and per-slot counts).
  std::size_t bytes() const;

  /// Starts a frame at `time` (later than the newest), overwriting the oldest when full. Every
  /// slot is absent in it until Put.
  void BeginFrame(double time);
  /// Puts a pose into the newest frame (after BeginFrame; out-of-range slots are ignored).
  void Put(int slot, glm::vec3 position, glm::quat rotation);
  /// Empties the ring; every slot is free.
  void Clear();

  /// The time of stored frame `index`, 0 the oldest.
  double FrameTime(int index) const;
  double oldestTime() const { return _count ? FrameTime(0) : 0.0; }
  double newestTime() const { return _count ? FrameTime(_count - 1) : 0.0; }
  /// The pose of `slot` in stored frame `index`, or nothing where it was absent.
  std::optional<Pose> At(int index, int slot) const;
  /// The pose of `slot` at `time`, between the two frames around it (position blended, rotation
  /// slerped); nothing where the body was absent from the earlier of them. Times outside the
  /// ring take its first or last frame.
  std::optional<Pose> Sample(double time, int slot) const;

  /// Whether any stored frame holds `slot`.
  bool InUse(int slot) const;
  /// A slot no stored frame holds (the newest included), or -1 when all are taken. `reserved` says
  /// which slots the caller has given out already (it may be empty).
  int FreeSlot(const std::vector<bool>& reserved) const;

  static PackedPose Pack(glm::vec3 position, glm::quat rotation);
  static std::optional<Pose> Unpack(const PackedPose& packed);

 private:
  int Physical(int index) const { return (_first + index) % _frames; }
  PackedPose* Row(int physical) {
    return &_poses[static_cast<std::size_t>(physical) * static_cast<std::size_t>(_slots)];
  }
  const PackedPose* Row(int physical) const {
    return &_poses[static_cast<std::size_t>(physical) * static_cast<std::size_t>(_slots)];
  }

  int _slots;
  int _frames;
  int _first = 0;
  int _count = 0;
  std::vector<PackedPose> _poses;
  std::vector<double> _times;
  std::vector<std::uint16_t> _presence;  ///< per slot: stored frames that hold it
};

}  // namespace game
