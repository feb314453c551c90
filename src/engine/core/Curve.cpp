/*
 * Evaluates keyframe curves and reads them from JSON. The constructor sorts the keys by time, and
 * Evaluate relies on that order for its binary search and for holding the end values. ReadCurve
 * collects keys in file order and leaves the sorting to the constructor.
 */
#include "engine/core/Curve.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

namespace engine {

Curve::Curve(std::vector<Key> keys, bool smooth) : _keys(std::move(keys)), _smooth(smooth) {
  // Stable, so keys with equal times keep their given order and form a step: with (0,0), (1,2),
  // (1,5), (2,5) the curve climbs towards 2 and reads 5 at time 1.
  std::stable_sort(_keys.begin(), _keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

float Curve::Evaluate(float time) const {
  if (_keys.empty()) return 0.0f;
  if (std::isnan(time) || time <= _keys.front().time) return _keys.front().value;
  if (time >= _keys.back().time) return _keys.back().value;
  // First key later than `time`; the one before it is at or before `time`.
  const auto next =
      std::upper_bound(_keys.begin(), _keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  // The two early returns leave a time strictly between the first and last keys, so both i - 1 and
  // i are valid indices.
  const std::size_t i = static_cast<std::size_t>(next - _keys.begin());
  const Key& a = _keys[i - 1];
  const Key& b = _keys[i];
  const float span = b.time - a.time;
  if (span <= 0.0f) return b.value;
  const float u = (time - a.time) / span;
  if (!_smooth) return a.value + (b.value - a.value) * u;

  // Tangents from the neighbouring keys (flat at the ends), so a smooth curve passes through
  // every key without overshooting at the ends.
  auto slope = [&](std::size_t k) -> float {
    if (k == 0 || k + 1 >= _keys.size()) return 0.0f;
    const float dt = _keys[k + 1].time - _keys[k - 1].time;
    return dt > 0.0f ? (_keys[k + 1].value - _keys[k - 1].value) / dt : 0.0f;
  };
  // Slopes are per unit of time; multiplying by span makes them per unit of u. For keys (0,0),
  // (1,1), (3,5) at time 2, u is 0.5, m0 is 5/3 * 2 = 10/3 and m1 is 0, giving about 3.42 where
  // linear gives 3.
  const float m0 = slope(i - 1) * span;
  const float m1 = slope(i) * span;
  const float u2 = u * u;
  const float u3 = u2 * u;
  return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * b.value + (u3 - u2) * m1;
}

bool ReadCurve(const nlohmann::json& json, Curve& curve, ReadContext& ctx) {
  if (json.is_number()) {
    double value = 0;
    if (!detail::ReadNumber(json, value, ctx)) return false;
    curve = Curve::Constant(static_cast<float>(value));
    return true;
  }
  if (!json.is_object()) {
    ctx.Fail("expected a number or {\"keys\": [[time, value], ...]}, got " + detail::JsonKind(json));
    return false;
  }
  bool ok = true;
  bool smooth = false;
  std::vector<Curve::Key> keys;
  for (const auto& [name, value] : json.items()) {
    ctx.Push(name);
    if (name == "smooth") {
      if (value.is_boolean()) {
        smooth = value.get<bool>();
      } else {
        ctx.Fail("expected true or false, got " + detail::JsonKind(value));
        ok = false;
      }
    } else if (name == "keys") {
      if (!value.is_array()) {
        ctx.Fail("expected a list of [time, value], got " + detail::JsonKind(value));
        ok = false;
      } else {
        for (std::size_t i = 0; i < value.size(); ++i) {
          ctx.Push(i);
          float pair[2] = {0, 0};
          if (detail::ReadFloats(value[i], pair, 2, ctx)) {
            keys.push_back({pair[0], pair[1]});
          } else {
            ok = false;
          }
          ctx.Pop();
        }
      }
    } else {
      ctx.Fail("unknown curve setting");
      ok = false;
    }
    ctx.Pop();
  }
  // Reading goes on after a bad entry so that each one is reported, but `curve` changes only if
  // everything was valid.
  if (ok) curve = Curve(std::move(keys), smooth);
  return ok;
}

}  // namespace engine
