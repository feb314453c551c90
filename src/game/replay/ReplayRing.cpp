/*
 * Keeps recent poses in one flat array used as a ring of frames, one row per frame and one cell
 * per slot. BeginFrame claims and blanks a row, Put fills its cells, and At and Sample read them
 * back by age or by time. An all-zero rotation marks an absent body, so Pack must never produce
 * one. _presence counts the stored frames holding each slot; BeginFrame, Put and Clear must keep
 * it true to the cells, as FreeSlot relies on it.
 */
#include "game/replay/ReplayRing.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/geometric.hpp>

namespace game {
namespace {

constexpr float kPositionSteps = 128.0f;  // per metre
constexpr float kRotationSteps = 32767.0f;

std::int16_t Quantize(float value, float steps) {
  // NaN (a body blown apart by the solver) becomes 0 rather than an undefined conversion.
  if (!std::isfinite(value)) return 0;
  // For positions, 1.5 m becomes 192, while 300 m would be 38400 and is cut to 32767, about 255.99
  // m.
  const float scaled = std::round(value * steps);
  return static_cast<std::int16_t>(std::clamp(scaled, -32767.0f, 32767.0f));
}

}  // namespace

// The arrays are sized from the clamped _slots and _frames, so those two members must stay
// declared before them.
ReplayRing::ReplayRing(int slots, int frames)
    : _slots(std::max(slots, 1)),
      _frames(std::max(frames, 2)),
      _poses(static_cast<std::size_t>(_slots) * static_cast<std::size_t>(_frames)),
      _times(static_cast<std::size_t>(_frames), 0.0),
      _presence(static_cast<std::size_t>(_slots), 0) {
  // A slot's count must hold every frame.
  assert(_frames <= 65535 && "ReplayRing: at most 65535 frames");
}

std::size_t ReplayRing::bytes() const {
  return _poses.size() * sizeof(PackedPose) + _times.size() * sizeof(double) + _presence.size() * sizeof(std::uint16_t);
}

PackedPose ReplayRing::Pack(glm::vec3 position, glm::quat rotation) {
  PackedPose p{};
  for (int i = 0; i < 3; ++i) p.position[i] = Quantize(position[i], kPositionSteps);
  glm::quat q = rotation;
  const float length = glm::length(glm::vec4(q.x, q.y, q.z, q.w));
  // A zero or non-finite rotation becomes the identity, since dividing by its length would give no
  // usable value.
  q = std::isfinite(length) && length > 1e-6f ? q / length : glm::quat(1, 0, 0, 0);
  // One hemisphere, so an identity never packs to all zeros (the absent mark) by rounding.
  if (q.w < 0.0f) q = -q;
  p.rotation[0] = Quantize(q.w, kRotationSteps);
  p.rotation[1] = Quantize(q.x, kRotationSteps);
  p.rotation[2] = Quantize(q.y, kRotationSteps);
  p.rotation[3] = Quantize(q.z, kRotationSteps);
  if (p.rotation[0] == 0 && p.rotation[1] == 0 && p.rotation[2] == 0 && p.rotation[3] == 0) p.rotation[0] = 1;
  return p;
}

std::optional<Pose> ReplayRing::Unpack(const PackedPose& packed) {
  const auto* r = packed.rotation;
  if (r[0] == 0 && r[1] == 0 && r[2] == 0 && r[3] == 0) return std::nullopt;
  Pose pose;
  for (int i = 0; i < 3; ++i) pose.position[i] = static_cast<float>(packed.position[i]) / kPositionSteps;
  glm::quat q(static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2]), static_cast<float>(r[3]));
  // Rounding to steps leaves the length slightly off one; normalizing restores a unit rotation.
  pose.rotation = glm::normalize(q);
  return pose;
}

void ReplayRing::BeginFrame(double time) {
  int physical = 0;
  if (_count < _frames) {
    physical = Physical(_count);
    ++_count;
  } else {
    // When full, the oldest row is reused and _first moves on: with 3 frames and _first at 2, row
    // 2 is rewritten and row 0 becomes the oldest.
    physical = _first;
    _first = (_first + 1) % _frames;
  }
  PackedPose* row = Row(physical);
  for (int s = 0; s < _slots; ++s) {
    // The row being replaced may hold bodies; each loses one stored frame, and a slot whose count
    // reaches zero is free again.
    if (Unpack(row[s]) && _presence[static_cast<std::size_t>(s)] > 0) --_presence[static_cast<std::size_t>(s)];
    row[s] = PackedPose{};
  }
  _times[static_cast<std::size_t>(physical)] = time;
}

void ReplayRing::Put(int slot, glm::vec3 position, glm::quat rotation) {
  if (_count == 0 || slot < 0 || slot >= _slots) return;
  PackedPose& cell = Row(Physical(_count - 1))[slot];
  // Counted only when the cell was empty, so a second Put in the same frame replaces the pose
  // without counting it twice.
  if (!Unpack(cell)) ++_presence[static_cast<std::size_t>(slot)];
  cell = Pack(position, rotation);
}

void ReplayRing::Clear() {
  std::fill(_poses.begin(), _poses.end(), PackedPose{});
  std::fill(_presence.begin(), _presence.end(), 0);
  _first = 0;
  _count = 0;
}

double ReplayRing::FrameTime(int index) const {
  if (_count == 0) return 0.0;
  return _times[static_cast<std::size_t>(Physical(std::clamp(index, 0, _count - 1)))];
}

std::optional<Pose> ReplayRing::At(int index, int slot) const {
  if (index < 0 || index >= _count || slot < 0 || slot >= _slots) return std::nullopt;
  return Unpack(Row(Physical(index))[slot]);
}

std::optional<Pose> ReplayRing::Sample(double time, int slot) const {
  if (_count == 0) return std::nullopt;
  if (time <= FrameTime(0)) return At(0, slot);
  if (time >= FrameTime(_count - 1)) return At(_count - 1, slot);
  // The last frame at or before `time`: frame times only grow.
  int lo = 0;
  int hi = _count - 1;
  // The search keeps FrameTime(lo) <= time < FrameTime(hi) and ends with neighbouring frames.
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (FrameTime(mid) <= time) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  const std::optional<Pose> a = At(lo, slot);
  if (!a) return std::nullopt;
  const std::optional<Pose> b = At(hi, slot);
  // A body missing from the later frame holds its last pose until that frame's time.
  if (!b) return a;
  const double span = FrameTime(hi) - FrameTime(lo);
  // Between frames at 1.0 and 1.1 s, a time of 1.025 gives t = 0.25.
  const float t = span > 0.0 ? static_cast<float>((time - FrameTime(lo)) / span) : 0.0f;
  return Pose{a->position + (b->position - a->position) * t, glm::slerp(a->rotation, b->rotation, t)};
}

bool ReplayRing::InUse(int slot) const {
  return slot >= 0 && slot < _slots && _presence[static_cast<std::size_t>(slot)] > 0;
}

int ReplayRing::FreeSlot(const std::vector<bool>& reserved) const {
  for (int s = 0; s < _slots; ++s) {
    if (InUse(s)) continue;
    // Slots beyond the end of `reserved` count as not reserved, so a short or empty list is fine.
    if (static_cast<std::size_t>(s) < reserved.size() && reserved[static_cast<std::size_t>(s)]) continue;
    return s;
  }
  return -1;
}

}  // namespace game
