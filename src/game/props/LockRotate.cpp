/*
 * Swings an object back and forth between two Euler angles. Each physics step FixedUpdate runs one
 * Swing in the current direction; Swing asks Progress how far along it is, scales the step by that
 * direction's curve and reports arrival. On arrival the particle may play and _toEnd flips, so the
 * next step heads back.
 */
#include "game/props/LockRotate.h"

#include <array>
#include <cfenv>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

namespace game {
namespace {

// In the order of the enum's values, toStart 0 and toEnd 1.
constexpr std::array<std::string_view, 2> kWhenPlayParticleNames = {"toStart", "toEnd"};

/// A length to one decimal place, halves to the even neighbour, as a count of tenths.
double TenthsHalfEven(float length) {
  const double tenths = static_cast<double>(length) * 10.0;
  const double lower = std::floor(tenths);
  const double fraction = tenths - lower;
  if (fraction > 0.5) return lower + 1.0;
  if (fraction < 0.5) return lower;
  // An exact half goes to the even count: 0.25 is 2.5 tenths and gives 2, 0.75 is 7.5 tenths and
  // gives 8.
  return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

}  // namespace

std::span<const std::string_view> TumbleEnumNames(WhenPlayParticle) { return kWhenPlayParticleNames; }

void LockRotate::Reflect(engine::Fields& f) {
  f("startRotation", startRotation)("endRotation", endRotation)("speedRotate", speedRotate)("curveToEnd", curveToEnd)(
      "curveToStart", curveToStart)("onWork", onWork)("particle", particle)("whenPlayParticle", whenPlayParticle);
}

void LockRotate::Awake() {
  transform().SetLocalEulerAngles(startRotation);
  _toEnd = true;
}

float LockRotate::Progress(glm::vec3 current, glm::vec3 from, glm::vec3 to) {
  const float span = glm::length(to) - glm::length(from);
  if (span != 0.0f) {
    // Also works when the length shrinks: going from 90 back to 0, a current angle of 30 gives (30
    // - 90) / -90, about 0.67.
    const float t = (glm::length(current) - glm::length(from)) / span;
    if (std::isfinite(t)) return t;
  }
  const float way = glm::distance(from, to);
  if (way <= 0.0f) return 1.0f;
  return 1.0f - glm::distance(current, to) / way;
}

void LockRotate::FixedUpdate() {
  if (!onWork) return;
  const bool wentToEnd = _toEnd;
  const bool arrived =
      wentToEnd ? Swing(startRotation, endRotation, curveToEnd) : Swing(endRotation, startRotation, curveToStart);
  if (!arrived) return;
  // Uses the direction of the swing just finished, so toStart plays the effect when the return
  // swing arrives.
  const bool marked = whenPlayParticle == WhenPlayParticle::toEnd ? wentToEnd : !wentToEnd;
  if (particle && marked) particle->Play();
  _toEnd = !_toEnd;
}

bool LockRotate::Swing(glm::vec3 from, glm::vec3 to, const engine::Curve& curve) {
  engine::Transform& t = transform();
  glm::vec3 cur = t.localEulerAngles();
  const float factor = curve.Evaluate(Progress(cur, from, to));
  const float maxStep = engine::Engine::Get().time().fixedDeltaTime() * speedRotate * factor;
  const glm::vec3 toGo = to - cur;
  const float distance = glm::length(toGo);
  // Lands exactly on the target once the step covers what is left. At speed 90, a 0.02 s step and
  // a curve value of 1, a step is 1.8 degrees, so 90 degrees take about 50 steps.
  cur = distance <= maxStep ? to : cur + toGo * (maxStep / distance);
  t.SetLocalEulerAngles(cur);
  // Compares the lengths of the angles as the transform reports them, in tenths, so small
  // conversion errors do not prevent arrival. An end of -90 may be reported as 270 and then would
  // not match, hence the 0 to 360 form.
  return TenthsHalfEven(glm::length(t.localEulerAngles())) == TenthsHalfEven(glm::length(to));
}

}  // namespace game
