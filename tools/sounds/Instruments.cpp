/*
 * Synthesises notes and drum hits and mixes them into a bus by addition. AddNote turns the MIDI
 * pitch into hertz and picks a voice; AddDrum builds its hit in place. Both end in Render, which
 * lengthens the bus if needed and calls the voice's lambda once per sample in time order, so
 * phases, filter memory and delay lines can live in locals captured by reference. Notes may
 * overlap and come in any order, but noise is drawn from the caller's Rng, so the call order
 * decides which noise a hit gets.
 */
#include "Instruments.h"

#include <cmath>

namespace sounds {
namespace {

// Only ever lengthens the bus, with silence, so an early note added after a later one leaves that
// one's tail intact.
void Grow(std::vector<float>& bus, std::size_t end) {
  if (bus.size() < end) bus.resize(end, 0.0f);
}

// Times are in seconds and must not be negative, since they become unsigned indices. The lambda
// gets the time since the note began, not the position in the bus: a start of 0.5 s writes from
// sample 22050, where t is 0.
template <class Fn>
void Render(std::vector<float>& bus, float start, float length, Fn&& sample) {
  const auto first = static_cast<std::size_t>(Samples(start));
  const auto n = static_cast<std::size_t>(Samples(length));
  Grow(bus, first + n);
  for (std::size_t i = 0; i < n; ++i) {
    bus[first + i] += sample(static_cast<float>(i) / kRate);
  }
}

void Lead(std::vector<float>& bus, float start, float held, float hz, float vel) {
  const Adsr env{0.008f, 0.18f, 0.55f, 0.12f};
  Oscillator a, b(0.37f);
  Svf filter;
  Render(bus, start, env.Length(held), [&](float t) {
    // Notes that end before 0.18 s stay steady. At 5.5 Hz that delay is 0.99 of a cycle, so the
    // sine is close to zero when it joins and the pitch does not jump.
    const float vibrato = t > 0.18f ? 1.0f + 0.004f * std::sin(kTau * 5.5f * t) : 1.0f;
    const float f = hz * vibrato;
    const float raw = 0.6f * a.Pulse(f, 0.32f) + 0.4f * b.Saw(f * 1.003f);
    const float cutoff = 900.0f + 2600.0f * std::exp(-t / 0.15f) + hz * 1.5f;
    return vel * env.At(t, held) * filter.Low(raw, cutoff, 0.9f);
  });
}

// Two-operator FM: a carrier at `hz` bent by a modulator at `ratio` × hz whose depth decays.
void Fm(std::vector<float>& bus, float start, float length, float hz, float vel, float ratio, float index,
        float indexTau, float ampTau) {
  float carrier = 0.0f, modulator = 0.0f;
  Render(bus, start, length, [&](float t) {
    const float depth = index * std::exp(-t / indexTau);
    const float v = std::sin(kTau * carrier + depth * std::sin(kTau * modulator));
    carrier += hz / kRate;
    modulator += hz * ratio / kRate;
    // Whole turns do not change the sine, and a phase kept below 1 holds its float precision
    // through long notes.
    carrier -= std::floor(carrier);
    modulator -= std::floor(modulator);
    // The exponential never reaches zero by itself, so the last 30 ms are ramped down to avoid a
    // click.
    const float release = std::min(1.0f, (length - t) / 0.03f);
    return vel * Decay(t, ampTau) * release * v;
  });
}

void Bass(std::vector<float>& bus, float start, float held, float hz, float vel) {
  const Adsr env{0.004f, 0.12f, 0.75f, 0.06f};
  Oscillator saw, sub;
  Svf filter;
  Render(bus, start, env.Length(held), [&](float t) {
    const float raw = 0.7f * saw.Saw(hz) + 0.4f * sub.Sine(hz);
    const float cutoff = 180.0f + 900.0f * std::exp(-t / 0.09f);
    return vel * env.At(t, held) * filter.Low(raw, cutoff, 1.1f);
  });
}

void Pad(std::vector<float>& bus, float start, float held, float hz, float vel) {
  const Adsr env{0.35f, 0.6f, 0.75f, 0.7f};
  Oscillator o1, o2(0.31f), o3(0.67f);
  Svf filter;
  Render(bus, start, env.Length(held), [&](float t) {
    // The outer saws sit about 8 cents either side of the middle one, and different start phases
    // keep the three from beginning in step.
    const float raw = o1.Saw(hz * 0.9954f) + o2.Saw(hz) + o3.Saw(hz * 1.0046f);
    const float cutoff = 900.0f + 500.0f * std::sin(kTau * 0.25f * t);
    return vel * 0.33f * env.At(t, held) * filter.Low(raw, cutoff, 0.8f);
  });
}

void Pluck(std::vector<float>& bus, float start, float held, float hz, float vel, Rng& rng) {
  // A burst of noise circulating in a delay line one period long, softened on each pass.
  const auto period = static_cast<std::size_t>(std::max(2.0f, kRate / hz));
  std::vector<float> line(period);
  Svf shape;
  for (float& s : line) s = shape.Low(rng.Bipolar(), 2500.0f + hz * 2.0f);
  std::size_t pos = 0;
  const float length = held + 0.25f;
  Render(bus, start, length, [&](float t) {
    const std::size_t next = (pos + 1) % period;
    const float out = line[pos];
    // Applied once per trip round the line, so high notes die sooner. At 440 Hz, before the
    // averaging's own loss, 0.996 leaves about 17% after a second, and 0.96 leaves about 1% over
    // the final 0.25 s.
    const float damping = t < held ? 0.996f : 0.96f;
    line[pos] = damping * 0.5f * (line[pos] + line[next]);
    pos = next;
    const float tail = std::min(1.0f, (length - t) / 0.02f);
    return vel * out * tail;
  });
}

void Chip(std::vector<float>& bus, float start, float held, float hz, float vel) {
  const Adsr env{0.002f, 0.08f, 0.5f, 0.04f};
  Oscillator o;
  Render(bus, start, env.Length(held), [&](float t) {
    const float duty = t < 0.05f ? 0.125f : 0.25f;
    const float vibrato = t > 0.2f ? 1.0f + 0.006f * std::sin(kTau * 6.0f * t) : 1.0f;
    return vel * 0.5f * env.At(t, held) * o.Pulse(hz * vibrato, duty);
  });
}

void ChipBass(std::vector<float>& bus, float start, float held, float hz, float vel) {
  const Adsr env{0.002f, 0.05f, 0.8f, 0.03f};
  Oscillator o;
  // The triangle starts at its peak, so the 2 ms attack is what makes the note begin from silence.
  Render(bus, start, env.Length(held), [&](float t) { return vel * env.At(t, held) * o.Triangle(hz); });
}

}  // namespace

void AddNote(std::vector<float>& bus, Instrument instrument, float start, float held, float midi, float velocity,
             Rng& rng) {
  const float hz = MidiToHz(midi);
  switch (instrument) {
    case Instrument::Lead:
      return Lead(bus, start, held, hz, velocity);
    case Instrument::Bell:
      // The last four numbers are ratio, index, indexTau and ampTau. A ratio of 3.5 puts partials
      // between the harmonics, which gives the bell colour.
      return Fm(bus, start, held + 1.2f, hz, velocity, 3.5f, 2.2f, 0.25f, 0.55f);
    case Instrument::Marimba:
      // The held time is ignored here: the note lasts 0.45 s however long it is written.
      return Fm(bus, start, 0.45f, hz, velocity, 4.0f, 1.6f, 0.03f, 0.14f);
    case Instrument::EPiano:
      return Fm(bus, start, held + 0.4f, hz, velocity, 1.0f, 1.3f, 0.4f, 0.9f);
    case Instrument::Bass:
      return Bass(bus, start, held, hz, velocity);
    case Instrument::Pad:
      return Pad(bus, start, held, hz, velocity);
    case Instrument::Pluck:
      return Pluck(bus, start, held, hz, velocity, rng);
    case Instrument::Chip:
      return Chip(bus, start, held, hz, velocity);
    case Instrument::ChipBass:
      return ChipBass(bus, start, held, hz, velocity);
  }
}

void AddDrum(std::vector<float>& bus, Drum drum, float start, float velocity, Rng& rng) {
  switch (drum) {
    case Drum::Kick: {
      float phase = 0.0f;
      return Render(bus, start, 0.45f, [&](float t) {
        const float hz = 48.0f + 110.0f * std::exp(-t / 0.035f);
        // The phase is summed step by step because the pitch glides from 158 Hz towards 48 Hz;
        // sin(kTau * hz * t) with a changing hz would give the wrong frequency.
        phase += hz / kRate;
        const float click = t < 0.004f ? rng.Bipolar() * (1.0f - t / 0.004f) * 0.4f : 0.0f;
        return velocity * (Decay(t, 0.16f, 0.001f) * std::sin(kTau * phase) + click);
      });
    }
    case Drum::Snare: {
      Svf noise;
      float phase = 0.0f;
      return Render(bus, start, 0.3f, [&](float t) {
        phase += (185.0f + 60.0f * std::exp(-t / 0.02f)) / kRate;
        const float body = 0.5f * Decay(t, 0.05f, 0.001f) * std::sin(kTau * phase);
        const float rattle = 0.7f * Decay(t, 0.09f, 0.001f) * noise.High(rng.Bipolar(), 1800.0f);
        return velocity * (body + rattle);
      });
    }
    case Drum::Clap: {
      Svf band;
      return Render(bus, start, 0.3f, [&](float t) {
        // Three quick slaps, then the room.
        float env = Decay(t, 0.12f, 0.001f) * 0.6f;
        for (float at : {0.0f, 0.011f, 0.022f}) {
          // Each slap restarts at 1 and the louder level wins: at 12 ms the second slap gives 0.9
          // against about 0.54 for the room.
          if (t >= at && t < at + 0.01f) env = std::max(env, 1.0f - (t - at) / 0.01f);
        }
        return velocity * env * band.Band(rng.Bipolar(), 1300.0f, 1.2f);
      });
    }
    case Drum::HatClosed:
    case Drum::HatOpen: {
      Svf high;
      const float tau = drum == Drum::HatOpen ? 0.12f : 0.025f;
      // Six time constants bring the level down to about 0.25%, so no closing fade is needed: 0.15
      // s closed, 0.72 s open.
      return Render(bus, start, tau * 6.0f, [&](float t) {
        return velocity * 0.5f * Decay(t, tau, 0.0005f) * high.High(rng.Bipolar(), 7500.0f);
      });
    }
    case Drum::Shaker: {
      Svf high;
      return Render(bus, start, 0.12f, [&](float t) {
        const float env = t < 0.015f ? t / 0.015f : std::exp(-(t - 0.015f) / 0.025f);
        return velocity * 0.35f * env * high.High(rng.Bipolar(), 5500.0f);
      });
    }
    case Drum::Rim: {
      Svf band;
      float phase = 0.0f;
      return Render(bus, start, 0.08f, [&](float t) {
        phase += 820.0f / kRate;
        const float tone = std::sin(kTau * phase) * Decay(t, 0.012f, 0.0005f);
        return velocity * (0.6f * tone + 0.4f * Decay(t, 0.006f, 0.0005f) * band.Band(rng.Bipolar(), 2500.0f, 2.0f));
      });
    }
    case Drum::ChipSnare: {
      // Arcade noise: a held random level changed every few samples, the classic rough hiss.
      float held = 0.0f;
      int counter = 0;
      return Render(bus, start, 0.18f, [&](float t) {
        if (counter-- <= 0) {
          held = rng.Bipolar();
          // Three more samples reuse the level before the next draw, so each lasts four samples
          // and the noise changes 11025 times a second.
          counter = 3;
        }
        return velocity * 0.6f * Decay(t, 0.05f, 0.0005f) * held;
      });
    }
  }
}

}  // namespace sounds
