#pragma once

#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Fields.h"

namespace engine {

/// A designer curve: keyframes (time, value) sorted by time, read between them linearly or with a
/// smooth (cubic Hermite, flat-free Catmull-Rom style) blend, and held at the first and last value
/// outside them. No keys reads 0 everywhere.
///
/// JSON: `{"keys": [[0, 1], [1, 0]], "smooth": true}` or a plain number for a constant.
class Curve {
 public:
  struct Key {
    float time = 0.0f;
    float value = 0.0f;
  };

  Curve() = default;
  explicit Curve(std::vector<Key> keys, bool smooth = false);
  static Curve Constant(float value) { return Curve({{0.0f, value}}); }
  static Curve Linear(float time0, float value0, float time1, float value1) {
    return Curve({{time0, value0}, {time1, value1}});
  }

  /// The value at `time`; NaN reads as the first key's value so a factor never turns NaN here.
  float Evaluate(float time) const;

  const std::vector<Key>& keys() const { return _keys; }
  bool smooth() const { return _smooth; }

 private:
  std::vector<Key> _keys;
  bool _smooth = false;
};

/// Reads `{"keys": [[t, v], …], "smooth": bool}` (keys sorted by time on reading) or a number.
bool ReadCurve(const nlohmann::json& json, Curve& curve, ReadContext& ctx);

template <>
struct FieldTraits<Curve> {
  static bool Read(const nlohmann::json& j, void* v, ReadContext& ctx) {
    return ReadCurve(j, *static_cast<Curve*>(v), ctx);
  }
  static constexpr FieldOps kOps{"curve", &Read, &detail::CopyAssign<Curve>, nullptr};
};

}  // namespace engine
