/*
 * Synthesises each sound effect from sines, simple oscillators, filtered noise and decaying
 * envelopes. Most effects hand Make a function of time that it calls once per sample; the phases,
 * filters and random generator live in the effect function and are captured by reference, so they
 * carry over from one sample to the next. Unlock instead renders instrument notes and levels them
 * itself. The seeds are fixed, so an effect comes out the same each time it is made.
 */
#include "Effects.h"

#include <cmath>

#include "Instruments.h"
#include "Synth.h"

namespace sounds {
namespace {

/// Renders `seconds` of a mono effect sample by sample, then levels it to `peak` and softens its
/// edges.
template <class Fn>
Buffer Make(float seconds, float peak, Fn&& sample) {
  // The callback is called in order of time with no sample skipped, which the phases and filters
  // inside it rely on. Levelling follows the DC removal, which can shift the peak, and the fade
  // comes last so that the edges stay soft. As the result is levelled, the weights inside an
  // effect set the balance of its layers, not its final loudness.
  Buffer b;
  b.samples.resize(static_cast<std::size_t>(Samples(seconds)));
  for (std::size_t i = 0; i < b.samples.size(); ++i) {
    b.samples[i] = sample(static_cast<float>(i) / kRate);
  }
  RemoveDc(b.samples, 1);
  Normalize(b.samples, peak);
  FadeEdges(b.samples, 0.003f);
  return b;
}

/// A falling (or rising) pitch: from `from` Hz towards `to` Hz with time constant `tau`.
float Glide(float t, float from, float to, float tau) { return to + (from - to) * std::exp(-t / tau); }

Buffer Thud(std::uint32_t seed) {
  Rng rng(seed);
  Svf lp, skin;
  float phase = 0.0f;
  return Make(0.28f, 0.9f, [&](float t) {
    // The phase counts cycles and is summed step by step. Computing it as frequency times time
    // would give the wrong pitch while the frequency is moving.
    phase += Glide(t, 160.0f, 72.0f, 0.04f) / kRate;
    const float body = Decay(t, 0.08f, 0.001f) * std::sin(kTau * phase);
    // One noise value feeds both filters, so the two layers are different bands of the same noise.
    const float n = rng.Bipolar();
    const float flesh = 0.8f * Decay(t, 0.03f, 0.0005f) * lp.Low(n, 1500.0f);
    const float smack = 0.9f * Decay(t, 0.012f, 0.0003f) * skin.Band(n, 1200.0f, 1.2f);
    // The tanh holds the sum within ±1 and flattens the loud start more than the quiet tail. Here
    // the layer levels do matter beyond their balance, since they decide how hard it is driven.
    return std::tanh(1.8f * (body + flesh + smack));
  });
}

Buffer Slap(std::uint32_t seed) {
  Rng rng(seed);
  Svf band;
  float phase = 0.0f;
  return Make(0.2f, 0.9f, [&](float t) {
    phase += 190.0f / kRate;
    // The band around 2100 Hz carries the sound; the steady 190 Hz sine below it only gives it
    // some weight.
    const float crack = Decay(t, 0.03f, 0.0003f) * band.Band(rng.Bipolar(), 2100.0f, 1.4f);
    const float body = 0.45f * Decay(t, 0.04f, 0.001f) * std::sin(kTau * phase);
    return 1.4f * crack + body;
  });
}

Buffer Punch(std::uint32_t seed) {
  Rng rng(seed);
  Svf lp;
  float phase = 0.0f;
  return Make(0.26f, 0.9f, [&](float t) {
    phase += Glide(t, 210.0f, 85.0f, 0.03f) / kRate;
    const float body = Decay(t, 0.065f, 0.0008f) * std::sin(kTau * phase);
    const float hit = 0.9f * Decay(t, 0.02f, 0.0003f) * lp.Low(rng.Bipolar(), 3500.0f);
    // Built like Thud, but the pitch starts higher and falls faster, the noise reaches up to 3500
    // Hz and the drive is 2.5 instead of 1.8, so it is harder and brighter.
    return std::tanh(2.5f * (body + hit));
  });
}

Buffer Bonk(std::uint32_t seed) {
  Rng rng(seed);
  Svf lp;
  Oscillator tri;
  return Make(0.25f, 0.9f, [&](float t) {
    // The oscillator keeps its own phase, so it is given the gliding frequency directly.
    const float body = Decay(t, 0.07f, 0.001f) * tri.Triangle(Glide(t, 240.0f, 140.0f, 0.05f));
    const float thump = 0.5f * Decay(t, 0.02f, 0.0005f) * lp.Low(rng.Bipolar(), 1200.0f);
    return body + thump;
  });
}

Buffer RubberImpact() {
  Rng rng(11);
  float p1 = 0.0f, p2 = 0.0f;
  return Make(0.2f, 0.85f, [&](float t) {
    const float hz = Glide(t, 560.0f, 300.0f, 0.03f);
    p1 += hz / kRate;
    // The second partial is no whole multiple of the first, which keeps the sound from being a
    // plain musical tone. It slides along with it, from about 1546 towards 828 Hz.
    p2 += hz * 2.76f / kRate;
    // The noise fades linearly to nothing at 2 ms, so it stops without a step.
    const float click = t < 0.002f ? rng.Bipolar() * (1.0f - t / 0.002f) : 0.0f;
    return Decay(t, 0.06f, 0.0008f) * std::sin(kTau * p1) + 0.3f * Decay(t, 0.018f, 0.0005f) * std::sin(kTau * p2) +
           0.5f * click;
  });
}

Buffer WoodImpact() {
  Rng rng(12);
  Svf ring;
  float phase = 0.0f;
  return Make(0.18f, 0.85f, [&](float t) {
    phase += 310.0f / kRate;
    // Four milliseconds of noise strike the narrow filter at 950 Hz. It must go on being called
    // with zeros afterwards, because its ringing is the sound.
    const float excite = t < 0.004f ? rng.Bipolar() : 0.0f;
    return ring.Band(excite, 950.0f, 9.0f) * 3.0f + 0.5f * Decay(t, 0.04f, 0.0008f) * std::sin(kTau * phase);
  });
}

Buffer BallBurst() {
  Rng rng(13);
  Svf high;
  float drop = 0.0f;
  // A pop, then a few bright sparkles scattered after it.
  struct Sparkle {
    float at, hz;
    float phase = 0.0f;
  };
  std::vector<Sparkle> sparkles;
  for (int i = 0; i < 7; ++i) {
    // Times and pitches are drawn before rendering starts, and in a braced list the time is drawn
    // before the pitch, so the sequence is fixed. Changing the number of sparkles also changes the
    // noise of the pop.
    sparkles.push_back({0.03f + 0.05f * i + 0.02f * rng.Unit(), 1800.0f + 2600.0f * rng.Unit()});
  }
  return Make(0.55f, 0.85f, [&](float t) {
    drop += Glide(t, 950.0f, 180.0f, 0.02f) / kRate;
    float v = Decay(t, 0.012f, 0.0003f) * high.High(rng.Bipolar(), 1000.0f) +
              0.8f * Decay(t, 0.03f, 0.0005f) * std::sin(kTau * drop);
    for (Sparkle& s : sparkles) {
      // A sparkle's phase stands still until its time comes, so its sine starts from zero without
      // a click.
      if (t < s.at) continue;
      s.phase += s.hz / kRate;
      v += 0.22f * Decay(t - s.at, 0.045f, 0.001f) * std::sin(kTau * s.phase);
    }
    return v;
  });
}

Buffer ButtonHover() {
  float p1 = 0.0f, p2 = 0.0f;
  return Make(0.09f, 0.45f, [&](float t) {
    const float hz = Glide(t, 1250.0f, 1500.0f, 0.02f);
    p1 += hz / kRate;
    // The second sine stays an octave above the first while both rise.
    p2 += 2.0f * hz / kRate;
    return Decay(t, 0.025f, 0.002f) * (std::sin(kTau * p1) + 0.2f * std::sin(kTau * p2));
  });
}

Buffer ButtonClick() {
  Rng rng(21);
  Svf band;
  float p1 = 0.0f, p2 = 0.0f;
  return Make(0.11f, 0.75f, [&](float t) {
    // The main tone falls, where the hover sound's rises, and a steady 1580 Hz partial and a tick
    // of noise mark the start.
    p1 += Glide(t, 1050.0f, 720.0f, 0.015f) / kRate;
    p2 += 1580.0f / kRate;
    const float tick = Decay(t, 0.003f, 0.0002f) * band.Band(rng.Bipolar(), 4000.0f, 1.0f);
    return 0.8f * tick + Decay(t, 0.028f, 0.0008f) * std::sin(kTau * p1) +
           0.3f * Decay(t, 0.01f, 0.0005f) * std::sin(kTau * p2);
  });
}

/// Time bending: a chord whose pitch and brightness slide (down for slowing, up for speeding),
/// with a breath of wind sweeping the same way.
Buffer TimeBend(bool slowing) {
  Rng rng(slowing ? 31 : 32);
  const float length = slowing ? 1.1f : 0.8f;
  Oscillator o1, o2(0.2f), o3(0.5f);
  Svf tone, wind;
  return Make(length, 0.8f, [&](float t) {
    const float x = t / length;
    // Slowing takes bend from 1 down to 0.3, fast at first, so the base note falls from 110 to 33
    // Hz. Speeding up takes it from 0.4 to 1.1, slowly at first, from 44 to 121 Hz. The same value
    // moves the filters: when slowing, the cutoff drops from 3100 to 552 Hz.
    const float bend =
        slowing ? 1.0f - 0.7f * (1.0f - std::exp(-3.0f * x)) / (1.0f - std::exp(-3.0f)) : 0.4f + 0.7f * x * x;
    const float base = 110.0f * bend;
    const float raw = o1.Saw(base) + o2.Saw(base * 1.5f * 1.003f) + 0.7f * o3.Saw(base * 2.0f * 0.997f);
    const float cutoff = 300.0f + 2800.0f * bend * bend;
    // Half a sine wave, zero at both ends. When speeding up it is finished at about 87% of the
    // length, and the minimum keeps it from going negative after that.
    const float swell = std::sin(kPi * std::min(1.0f, x * (slowing ? 1.0f : 1.15f)));
    const float air = wind.Band(rng.Bipolar(), 400.0f + 2600.0f * bend, 1.5f);
    return swell * (0.35f * tone.Low(raw, cutoff, 1.2f) + 0.6f * air);
  });
}

Buffer CannonShot() {
  Rng rng(41);
  Svf crackFilter, blastFilter, rumbleFilter;
  float phase = 0.0f;
  return Make(1.1f, 0.92f, [&](float t) {
    phase += Glide(t, 95.0f, 34.0f, 0.08f) / kRate;
    // Crack, blast and rumble share one noise value and differ in filter and envelope, from a
    // brief burst above 2000 Hz to a long roll below 260 Hz.
    const float n = rng.Bipolar();
    const float crack = Decay(t, 0.008f, 0.0002f) * crackFilter.High(n, 2000.0f);
    const float blast = Decay(t, 0.1f, 0.001f) * blastFilter.Low(n, 1400.0f);
    const float rumble = Decay(t, 0.35f, 0.01f) * rumbleFilter.Low(n, 260.0f) * 1.6f;
    const float boom = Decay(t, 0.22f, 0.002f) * std::sin(kTau * phase);
    return std::tanh(2.2f * (1.2f * crack + blast + rumble + boom));
  });
}

Buffer Unlock() {
  Rng rng(51);
  std::vector<float> bus;
  const float notes[] = {72, 76, 79, 84, 88};
  for (int i = 0; i < 5; ++i) {
    // The notes start 0.08 seconds apart and ring over each other, climbing from C5 to E6 in C
    // major, with the marimba an octave below the bell.
    AddNote(bus, Instrument::Bell, 0.08f * i, 0.15f, notes[i], 0.6f, rng);
    AddNote(bus, Instrument::Marimba, 0.08f * i, 0.1f, notes[i] - 12.0f, 0.4f, rng);
  }
  Buffer b;
  b.samples = std::move(bus);
  Normalize(b.samples, 0.8f);
  FadeEdges(b.samples, 0.01f);
  return b;
}

}  // namespace

// Nothing is rendered here: each entry holds a function that the caller runs when it wants the
// sound. The lambdas fix the seed or direction, since make takes no arguments.
std::vector<Effect> AllEffects() {
  return {
      {"hit1", [] { return Thud(1); }},
      {"hit2", [] { return Slap(2); }},
      {"hit3", [] { return Punch(3); }},
      {"hit4", [] { return Bonk(4); }},
      {"ball_impact1", RubberImpact},
      {"ball_impact2", WoodImpact},
      {"ball_burst", BallBurst},
      {"button_hover", ButtonHover},
      {"button_click", ButtonClick},
      {"slowmo_on", [] { return TimeBend(true); }},
      {"slowmo_off", [] { return TimeBend(false); }},
      {"cannon_shot", CannonShot},
      {"unlock", Unlock},
  };
}

}  // namespace sounds
