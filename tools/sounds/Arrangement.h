#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "AudioFiles.h"
#include "Instruments.h"
#include "Synth.h"

namespace sounds {

/// A loop of music being written: notes and drums on mixer buses, timed in beats, then mixed to
/// stereo with a shared echo and room. The loop is seamless: whatever rings past its end (release
/// tails, echoes, the room) is folded back onto its beginning.
class Arrangement {
 public:
  struct BusSettings {
    float gain = 1.0f;
    float pan = 0.0f;   ///< −1 left … +1 right
    float echo = 0.0f;  ///< send to the stereo echo
    float room = 0.0f;  ///< send to the reverb
  };

  Arrangement(float bpm, int bars, std::uint32_t seed);

  int AddBus(const BusSettings& settings);
  float BeatSeconds() const { return 60.0f / _bpm; }
  int bars() const { return _bars; }

  void Note(int bus, Instrument instrument, float beat, float beats, float midi, float velocity);
  void Chord(int bus, Instrument instrument, float beat, float beats, std::string_view chord, int octave,
             float velocity);
  void Hit(int bus, Drum drum, float beat, float velocity);
  /// A line of notes in eighths from `beat`: "C5/2 E5/1 r/1 Bb4/4" (note or r for a rest, a slash,
  /// its length in eighth notes). Returns the beat after the last note. Notes sound for `gate` of
  /// their length.
  float Melody(int bus, Instrument instrument, float beat, std::string_view line, float velocity,
               float transpose = 0.0f, float gate = 0.9f);

  /// Mixes every bus to stereo, folds the tails onto the start and scales the loudest sample to
  /// `peak`.
  Buffer Mix(float peak);

  /// MIDI note numbers of a chord name: root (C … B, optional # or b) and quality ("", m, 7, m7,
  /// maj7, sus2, sus4, add9), the root in `octave` (C4 = 60).
  static std::vector<int> ChordNotes(std::string_view chord, int octave);
  /// "C#5" → 73.
  static int NoteNumber(std::string_view note);

 private:
  struct Bus {
    BusSettings settings;
    std::vector<float> samples;
  };

  float _bpm;
  int _bars;
  Rng _rng;
  std::vector<Bus> _buses;
};

}  // namespace sounds
