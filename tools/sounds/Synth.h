#pragma once

// Small building blocks of the synthesiser: noise, band-limited oscillators, envelopes and a
// state-variable filter. Everything is deterministic (seeded noise), so every build writes the
// same sounds.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace sounds {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265358979f;
constexpr float kTau = 2.0f * kPi;

inline float MidiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }
inline int Samples(float seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

/// xorshift32: the same noise on every machine and every run.
class Rng {
 public:
  explicit Rng(std::uint32_t seed) : _state(seed ? seed : 0x9E3779B9u) {}
  std::uint32_t NextU32() {
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return _state;
  }
  /// Uniform in [0, 1).
  float Unit() { return static_cast<float>(NextU32() >> 8) / 16777216.0f; }
  /// Uniform in [-1, 1).
  float Bipolar() { return Unit() * 2.0f - 1.0f; }

 private:
  std::uint32_t _state;
};

/// The polynomial band-limited step: takes the aliasing edge off naive saws and pulses.
inline float PolyBlep(float phase, float increment) {
  if (phase < increment) {
    const float t = phase / increment;
    return t + t - t * t - 1.0f;
  }
  if (phase > 1.0f - increment) {
    const float t = (phase - 1.0f) / increment;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

/// A phase accumulator with band-limited saw and pulse outputs.
class Oscillator {
 public:
  explicit Oscillator(float startPhase = 0.0f) : _phase(startPhase) {}
  float Sine(float hz) {
    const float v = std::sin(kTau * _phase);
    Advance(hz);
    return v;
  }
  float Saw(float hz) {
    const float inc = hz / kRate;
    const float v = 2.0f * _phase - 1.0f - PolyBlep(_phase, inc);
    Advance(hz);
    return v;
  }
  float Pulse(float hz, float duty) {
    const float inc = hz / kRate;
    float v = _phase < duty ? 1.0f : -1.0f;
    v += PolyBlep(_phase, inc);
    float shifted = _phase - duty;
    if (shifted < 0.0f) shifted += 1.0f;
    v -= PolyBlep(shifted, inc);
    Advance(hz);
    return v - (2.0f * duty - 1.0f);  // a pulse's average is not zero: take it off
  }
  float Triangle(float hz) {
    const float v = 4.0f * std::abs(_phase - 0.5f) - 1.0f;
    Advance(hz);
    return v;
  }
  float phase() const { return _phase; }

 private:
  void Advance(float hz) {
    _phase += hz / kRate;
    _phase -= std::floor(_phase);
  }
  float _phase;
};

/// Attack, decay, sustain, release; `At` gives the level `t` seconds after the note began, for a
/// note held `held` seconds.
struct Adsr {
  float attack = 0.005f;
  float decay = 0.1f;
  float sustain = 0.7f;
  float release = 0.1f;

  float Held(float t) const {
    if (t < attack) return t / attack;
    const float d = t - attack;
    if (d < decay) return 1.0f + (sustain - 1.0f) * (d / decay);
    return sustain;
  }
  float At(float t, float held) const {
    if (t < held) return Held(t);
    const float r = t - held;
    if (r >= release) return 0.0f;
    return Held(held) * (1.0f - r / release);
  }
  float Length(float held) const { return held + release; }
};

/// An exponential fall from 1 with time constant `tau` seconds, with a short attack so nothing
/// clicks.
inline float Decay(float t, float tau, float attack = 0.002f) {
  const float a = t < attack ? t / attack : 1.0f;
  return a * std::exp(-t / tau);
}

/// Chamberlin state-variable filter (two passes per sample keep it stable up to high cutoffs).
class Svf {
 public:
  struct Out {
    float low, band, high;
  };
  Out Process(float in, float cutoffHz, float resonance) {
    const float f = 2.0f * std::sin(kPi * std::min(cutoffHz, 0.2f * kRate) / (2.0f * kRate));
    const float q = 1.0f / std::max(resonance, 0.5f);
    Out o{};
    for (int pass = 0; pass < 2; ++pass) {
      _low += f * _band;
      const float high = in - _low - q * _band;
      _band += f * high;
      o = {_low, _band, high};
    }
    return o;
  }
  float Low(float in, float cutoffHz, float resonance = 0.707f) { return Process(in, cutoffHz, resonance).low; }
  float High(float in, float cutoffHz, float resonance = 0.707f) { return Process(in, cutoffHz, resonance).high; }
  float Band(float in, float cutoffHz, float resonance = 1.0f) { return Process(in, cutoffHz, resonance).band; }

 private:
  float _low = 0.0f;
  float _band = 0.0f;
};

/// Takes off any constant offset (a one-pole high-pass at about 20 Hz), channel by channel.
inline void RemoveDc(std::vector<float>& samples, int channels) {
  constexpr float kPole = 0.9972f;
  for (int c = 0; c < channels; ++c) {
    float lastIn = 0.0f, lastOut = 0.0f;
    for (std::size_t i = static_cast<std::size_t>(c); i < samples.size(); i += static_cast<std::size_t>(channels)) {
      const float out = samples[i] - lastIn + kPole * lastOut;
      lastIn = samples[i];
      lastOut = out;
      samples[i] = out;
    }
  }
}

/// Scales `samples` so the loudest one reaches `peak`.
inline void Normalize(std::vector<float>& samples, float peak) {
  float max = 0.0f;
  for (float s : samples) max = std::max(max, std::abs(s));
  if (max <= 0.0f) return;
  const float k = peak / max;
  for (float& s : samples) s *= k;
}

/// Ramps the first and last `seconds` so a one-shot starts and ends without a click.
inline void FadeEdges(std::vector<float>& samples, float seconds, int channels = 1) {
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  const auto n = std::min<std::size_t>(static_cast<std::size_t>(Samples(seconds)), frames / 2);
  for (std::size_t i = 0; i < n; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(n);
    for (int c = 0; c < channels; ++c) {
      samples[i * channels + c] *= k;
      samples[(frames - 1 - i) * channels + c] *= k;
    }
  }
}

}  // namespace sounds
