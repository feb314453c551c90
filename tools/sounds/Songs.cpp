/*
 * Writes out four pieces of music bar by bar and returns each as a finished buffer. Every track
 * keeps the same order: create an Arrangement with its tempo and length, add the buses and keep
 * their ids, place the notes and hits, then call Mix last. Positions and lengths are in beats,
 * four to a bar, so bar n begins at beat 4n. Chords repeat every four bars and melodies every
 * eight; comparisons with the bar number decide which layers join or drop out.
 */
#include "Songs.h"

#include <array>
#include <string>

#include "Arrangement.h"

namespace sounds {
namespace {

// All four tracks pass this one value to Mix, so a change here affects them together.
constexpr float kMusicPeak = 0.85f;

/// The root of a chord name as a MIDI note in `octave`.
int Root(const std::string& chord, int octave) { return Arrangement::ChordNotes(chord, octave).front(); }

}  // namespace

Buffer MenuTrack() {
  Arrangement a(92.0f, 16, 0x4d454e55);
  // The named fields must stay in the order of their declaration, and those left out take the
  // struct's defaults. The returned id tells later calls which bus to play on.
  const int keys = a.AddBus({.gain = 0.45f, .pan = -0.25f, .echo = 0.0f, .room = 0.35f});
  const int bell = a.AddBus({.gain = 0.42f, .pan = 0.2f, .echo = 0.22f, .room = 0.35f});
  const int marimba = a.AddBus({.gain = 0.3f, .pan = -0.35f, .echo = 0.15f, .room = 0.2f});
  const int bass = a.AddBus({.gain = 0.55f});
  const int drums = a.AddBus({.gain = 0.5f, .room = 0.12f});
  const int shaker = a.AddBus({.gain = 0.5f, .pan = 0.3f});
  const std::array<std::string, 4> chords = {"Fmaj7", "Dm7", "Bbmaj7", "C"};
  // One string per bar, as pitch/length in eighths. The lengths add up to 8 to fill the bar: 2 + 2
  // + 3 + 1 in the first.
  const std::array<const char*, 8> melody = {
      "C5/2 F5/2 A5/3 G5/1", "F5/2 D5/2 A4/4", "Bb4/2 D5/2 F5/2 A5/2", "G5/3 F5/1 E5/4",
      "C5/2 F5/2 A5/3 C6/1", "D6/2 C6/2 A5/4", "Bb5/2 A5/2 F5/2 D5/2", "E5/4 G5/4"};

  for (int bar = 0; bar < a.bars(); ++bar) {
    const float b = bar * 4.0f;
    const std::string& chord = chords[bar % 4];
    // Keys comp on the one and push into the third beat.
    a.Chord(keys, Instrument::EPiano, b, 1.5f, chord, 4, 0.7f);
    a.Chord(keys, Instrument::EPiano, b + 2.5f, 1.0f, chord, 4, 0.5f);
    const int root = Root(chord, 2);
    a.Note(bass, Instrument::Bass, b, 1.8f, root, 0.8f);
    // Above the root, 7 semitones is a fifth and 12 an octave. The notes stop short of each other:
    // the gap from beat 3.4 to 3.5 is about 65 ms, just over the bass voice's 60 ms release.
    a.Note(bass, Instrument::Bass, b + 2.0f, 0.9f, root + 7, 0.7f);
    a.Note(bass, Instrument::Bass, b + 3.0f, 0.4f, root + 12, 0.6f);
    a.Note(bass, Instrument::Bass, b + 3.5f, 0.4f, root + 7, 0.55f);
    // The first two bars of the loop have no kick. Once in, it falls together with the two
    // keyboard chords, at 0 and 2.5.
    if (bar >= 2) {
      a.Hit(drums, Drum::Kick, b, 0.8f);
      a.Hit(drums, Drum::Kick, b + 2.5f, 0.6f);
    }
    a.Hit(drums, Drum::Rim, b + 1.0f, 0.45f);
    a.Hit(drums, Drum::Rim, b + 3.0f, 0.5f);
    for (int e = 0; e < 8; ++e) a.Hit(shaker, Drum::Shaker, b + e * 0.5f, e % 2 ? 0.7f : 0.4f);
    a.Melody(bell, Instrument::Bell, b, melody[bar % 8], 0.55f);
    // The second time round a marimba answers an octave below.
    if (bar >= 8) a.Melody(marimba, Instrument::Marimba, b, melody[bar % 8], 0.5f, -12.0f);
  }
  return a.Mix(kMusicPeak);
}

Buffer LevelTrack1() {
  Arrangement a(124.0f, 16, 0x4c564c31);
  const int lead = a.AddBus({.gain = 0.34f, .pan = 0.1f, .echo = 0.2f, .room = 0.2f});
  const int bell = a.AddBus({.gain = 0.22f, .pan = -0.3f, .echo = 0.25f, .room = 0.3f});
  const int stabs = a.AddBus({.gain = 0.5f, .pan = -0.2f, .room = 0.15f});
  const int pad = a.AddBus({.gain = 0.22f, .pan = 0.25f, .room = 0.4f});
  const int bass = a.AddBus({.gain = 0.5f});
  const int drums = a.AddBus({.gain = 0.55f, .room = 0.08f});
  const int hats = a.AddBus({.gain = 0.45f, .pan = 0.25f});
  const std::array<std::string, 4> chords = {"C", "G", "Am", "F"};
  const std::array<const char*, 8> melody = {
      "C5/1 E5/1 G5/2 E5/1 G5/1 A5/2", "G5/3 D5/1 B4/2 D5/2", "C5/1 E5/1 A5/2 G5/1 E5/1 C5/2", "D5/2 F5/2 E5/2 C5/2",
      "C5/1 E5/1 G5/2 E5/1 G5/1 C6/2", "B5/3 A5/1 G5/2 D5/2", "E5/1 F5/1 E5/1 D5/1 C5/2 A4/2", "C5/2 D5/2 G5/4"};

  for (int bar = 0; bar < a.bars(); ++bar) {
    const float b = bar * 4.0f;
    const std::string& chord = chords[bar % 4];
    const int root = Root(chord, 2);
    // Bouncing octave bass in eighths.
    static constexpr int kBassStep[8] = {0, 0, 12, 0, 0, 12, 0, 7};
    // Even eighths fall on the beat and are louder. Counting beats from 0, the octave comes at 1
    // and 2.5, and the fifth at 3.5 leads into the next bar.
    for (int e = 0; e < 8; ++e) {
      a.Note(bass, Instrument::Bass, b + e * 0.5f, 0.35f, root + kBassStep[e], e % 2 ? 0.6f : 0.8f);
    }
    for (int beat = 0; beat < 4; ++beat) {
      a.Chord(stabs, Instrument::Pluck, b + beat + 0.5f, 0.2f, chord, 4, 0.6f);
      a.Hit(drums, Drum::Kick, b + beat, 0.9f);
      a.Hit(hats, Drum::HatClosed, b + beat + 0.5f, 0.7f);
    }
    a.Hit(drums, Drum::Clap, b + 1.0f, 0.6f);
    a.Hit(drums, Drum::Clap, b + 3.0f, 0.65f);
    if (bar % 2 == 1) a.Hit(hats, Drum::HatOpen, b + 3.5f, 0.5f);
    a.Melody(lead, Instrument::Lead, b, melody[bar % 8], 0.7f);
    if (bar >= 8) {
      // 3.8 beats are about 1.84 s, so the pad's 0.7 s release runs past the bar line and overlaps
      // the slow attack of the next chord.
      a.Chord(pad, Instrument::Pad, b, 3.8f, chord, 4, 0.6f);
      a.Melody(bell, Instrument::Bell, b, melody[bar % 8], 0.45f, 12.0f);
      for (int s = 0; s < 16; ++s) a.Hit(hats, Drum::Shaker, b + s * 0.25f, s % 4 == 2 ? 0.6f : 0.3f);
    }
  }
  return a.Mix(kMusicPeak);
}

Buffer LevelTrack2() {
  Arrangement a(104.0f, 16, 0x4c564c32);
  const int marimba = a.AddBus({.gain = 0.5f, .pan = 0.15f, .echo = 0.2f, .room = 0.25f});
  const int lead = a.AddBus({.gain = 0.26f, .pan = -0.2f, .echo = 0.25f, .room = 0.2f});
  const int plucks = a.AddBus({.gain = 0.45f, .pan = -0.35f, .room = 0.15f});
  const int bass = a.AddBus({.gain = 0.55f});
  const int drums = a.AddBus({.gain = 0.55f, .room = 0.1f});
  const int hats = a.AddBus({.gain = 0.4f, .pan = 0.3f});
  const std::array<std::string, 4> chords = {"Am7", "Fmaj7", "C", "G"};
  const std::array<const char*, 8> melody = {"A4/1 r/1 C5/1 E5/1 r/1 D5/1 C5/2", "A4/1 r/1 C5/1 F5/2 E5/1 C5/2",
                                             "G4/1 r/1 C5/1 E5/1 r/1 G5/1 E5/2", "D5/2 B4/2 G4/1 A4/1 B4/2",
                                             "A4/1 r/1 C5/1 E5/1 r/1 A5/1 G5/2", "F5/1 E5/1 C5/2 A4/2 C5/2",
                                             "E5/1 r/1 G5/1 E5/1 C5/2 E5/2",     "D5/4 B4/2 r/2"};

  for (int bar = 0; bar < a.bars(); ++bar) {
    const float b = bar * 4.0f;
    const std::string& chord = chords[bar % 4];
    const int root = Root(chord, 2);
    // A syncopated line in sixteenths: {position, interval, length}.
    static constexpr float kBass[][3] = {{0, 0, 1.5f},  {3, 12, 0.8f},  {6, 0, 1.0f},  {8, 7, 1.0f},
                                         {10, 0, 0.8f}, {11, 12, 0.8f}, {14, 10, 1.5f}};
    for (const auto& n : kBass) {
      // Sixteenths become beats here: {3, 12, 0.8} starts at beat 0.75, an octave up, and lasts
      // 0.2 beat. Each note in the table ends before the next starts, and the last ends within the
      // bar.
      a.Note(bass, Instrument::Bass, b + n[0] * 0.25f, n[2] * 0.25f, root + n[1], 0.8f);
    }
    for (float s : {2.0f, 6.0f, 10.0f, 13.0f}) {
      a.Chord(plucks, Instrument::Pluck, b + s * 0.25f, 0.18f, chord, 4, 0.55f);
    }
    for (float s : {0.0f, 6.0f, 10.0f}) a.Hit(drums, Drum::Kick, b + s * 0.25f, 0.85f);
    a.Hit(drums, Drum::Snare, b + 1.0f, 0.6f);
    a.Hit(drums, Drum::Snare, b + 3.0f, 0.65f);
    a.Hit(drums, Drum::Snare, b + 3.75f, 0.15f);  // ghost note
    for (int s = 0; s < 16; ++s) {
      // Step 14 takes the open hat in place of the closed one; without the skip both would sound.
      if (s == 14) {
        a.Hit(hats, Drum::HatOpen, b + s * 0.25f, 0.5f);
        continue;
      }
      a.Hit(hats, Drum::HatClosed, b + s * 0.25f, s % 2 ? 0.3f : 0.6f);
    }
    // The marimba voice lasts 0.45 s, longer than an eighth at this tempo (about 0.29 s), so quick
    // notes ring into each other.
    a.Melody(marimba, Instrument::Marimba, b, melody[bar % 8], 0.75f);
    if (bar >= 8) a.Melody(lead, Instrument::Lead, b, melody[bar % 8], 0.5f, 12.0f, 0.6f);
  }
  return a.Mix(kMusicPeak);
}

Buffer LevelTrack3() {
  // The 24 bars form three sections of eight: lead alone, lead with harmony, then a breakdown
  // without either. The bar numbers 8, 16 and 23 tested below depend on this length.
  Arrangement a(144.0f, 24, 0x4c564c33);
  const int lead = a.AddBus({.gain = 0.32f, .pan = 0.2f, .echo = 0.25f, .room = 0.1f});
  const int harmony = a.AddBus({.gain = 0.16f, .pan = -0.3f, .echo = 0.2f});
  const int arp = a.AddBus({.gain = 0.2f, .pan = -0.3f, .echo = 0.15f});
  const int bass = a.AddBus({.gain = 0.45f});
  const int drums = a.AddBus({.gain = 0.55f});
  const int hats = a.AddBus({.gain = 0.35f, .pan = 0.2f});
  const std::array<std::string, 4> chords = {"Em", "C", "G", "D"};
  const std::array<const char*, 8> melody = {"E5/1 G5/1 B5/2 A5/1 G5/1 F#5/1 G5/1",
                                             "E5/2 C5/2 E5/1 G5/1 E5/2",
                                             "D5/1 G5/1 B5/2 D6/2 B5/2",
                                             "A5/3 F#5/1 D5/2 F#5/2",
                                             "E5/1 G5/1 B5/2 E6/2 D6/2",
                                             "C6/2 B5/1 A5/1 G5/2 E5/2",
                                             "D5/1 G5/1 B5/1 D6/1 B5/2 G5/2",
                                             "F#5/2 A5/2 D6/4"};

  for (int bar = 0; bar < a.bars(); ++bar) {
    const float b = bar * 4.0f;
    const std::string& chord = chords[bar % 4];
    const bool breakdown = bar >= 16;
    const int root = Root(chord, 2);
    for (int e = 0; e < 8; ++e) {
      a.Note(bass, Instrument::ChipBass, b + e * 0.5f, 0.4f, root + (e % 2 ? 12 : 0), 0.8f);
    }
    // Must not be empty, as its size is the divisor below. The index wraps round the chord and
    // restarts each bar: with three notes, the four beats fall on notes 0, 1, 2 and 0.
    const std::vector<int> notes = Arrangement::ChordNotes(chord, 5);
    for (int s = 0; s < 16; ++s) {
      a.Note(arp, Instrument::Chip, b + s * 0.25f, 0.18f,
             static_cast<float>(notes[static_cast<std::size_t>(s) % notes.size()]), breakdown ? 0.8f : 0.5f);
    }
    // The snare comes once, at beat 2, instead of at 1 and 3, so the pulse seems to halve while
    // bass, arpeggio and hats go on.
    if (breakdown) {
      a.Hit(drums, Drum::Kick, b, 0.9f);
      a.Hit(drums, Drum::ChipSnare, b + 2.0f, 0.6f);
      if (bar == 23) {
        // In the last bar a roll of eight sixteenths rises from 0.3 to 0.72 and leads back to the
        // start of the loop. Its first hit adds to the snare already placed at beat 2.
        for (int s = 0; s < 8; ++s) a.Hit(drums, Drum::ChipSnare, b + 2.0f + s * 0.25f, 0.3f + s * 0.06f);
      }
    } else {
      for (float k : {0.0f, 1.5f, 2.0f}) a.Hit(drums, Drum::Kick, b + k, 0.9f);
      a.Hit(drums, Drum::ChipSnare, b + 1.0f, 0.7f);
      a.Hit(drums, Drum::ChipSnare, b + 3.0f, 0.7f);
      a.Melody(lead, Instrument::Chip, b, melody[bar % 8], 0.9f);
      if (bar >= 8) a.Melody(harmony, Instrument::Chip, b, melody[bar % 8], 0.8f, -12.0f);
    }
    for (int e = 0; e < 8; ++e) a.Hit(hats, Drum::HatClosed, b + e * 0.5f, e % 2 ? 0.6f : 0.35f);
  }
  return a.Mix(kMusicPeak);
}

}  // namespace sounds
