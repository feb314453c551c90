/*
 * Renders notes and drum hits straight into one mono sample list per bus, at the moment they are
 * called, and later mixes the lists to a stereo loop. Chord and Melody work out pitches and times
 * and pass each note to Note; Hit is the drum counterpart. Note and Hit draw from one shared
 * random generator, so the result depends on the seed and on the order of the calls: a note added
 * early changes the small variations of those after it. Mix reads the buses without changing them,
 * so it belongs after the last note.
 */
#include "Arrangement.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace sounds {
namespace {

/// A small Schroeder room: parallel damped combs into series all-passes, one set per side with
/// slightly different lengths so the room is wide.
class Room {
 public:
  // The spread lengthens each delay by the same number of samples. Mix builds one room with 0 and
  // one with 23, so the two sides decorrelate although both are fed the same signal.
  explicit Room(int spread) {
    for (int len : {1116, 1188, 1277, 1356}) _combs.push_back(Line(len + spread));
    for (int len : {556, 441}) _allpasses.push_back(Line(len + spread));
  }
  float Process(float in) {
    float out = 0.0f;
    for (Line& c : _combs) {
      // The old sample is read before the new one replaces it, so the delay is exactly the length
      // of the buffer.
      const float y = c.buffer[c.pos];
      c.filter = y * 0.7f + c.filter * 0.3f;  // damping: high tones die first
      // The damping filter passes a steady signal at full level, so the loop gain stays at or
      // below 0.8 and the tail dies away. A feedback of 1 or more would let it ring on or grow.
      c.buffer[c.pos] = in + c.filter * 0.8f;
      c.pos = (c.pos + 1) % c.buffer.size();
      out += y;
    }
    for (Line& a : _allpasses) {
      const float y = a.buffer[a.pos];
      a.buffer[a.pos] = out + y * 0.5f;
      a.pos = (a.pos + 1) % a.buffer.size();
      out = y - out;
    }
    return out * 0.25f;
  }

 private:
  struct Line {
    explicit Line(int length) : buffer(static_cast<std::size_t>(length), 0.0f) {}
    std::vector<float> buffer;
    std::size_t pos = 0;
    float filter = 0.0f;
  };
  std::vector<Line> _combs;
  std::vector<Line> _allpasses;
};

}  // namespace

// The members are initialised here once; tempo and length then stay fixed, so notes already
// rendered keep matching the loop that Mix cuts.
Arrangement::Arrangement(float bpm, int bars, std::uint32_t seed) : _bpm(bpm), _bars(bars), _rng(seed) {}

int Arrangement::AddBus(const BusSettings& settings) {
  _buses.push_back({settings, {}});
  // The index is the handle that the note and drum methods take. They look it up with at(), so a
  // wrong or negative one throws std::out_of_range.
  return static_cast<int>(_buses.size() - 1);
}

void Arrangement::Note(int bus, Instrument instrument, float beat, float beats, float midi, float velocity) {
  // A player is never exact: a few milliseconds late and a little softer or harder each time.
  const float late = 0.004f * _rng.Unit();
  const float touch = 1.0f + 0.08f * _rng.Bipolar();
  AddNote(_buses.at(static_cast<std::size_t>(bus)).samples, instrument, beat * BeatSeconds() + late,
          beats * BeatSeconds(), midi, velocity * touch, _rng);
}

void Arrangement::Chord(int bus, Instrument instrument, float beat, float beats, std::string_view chord, int octave,
                        float velocity) {
  const std::vector<int> notes = ChordNotes(chord, octave);
  for (int n : notes) {
    // Dividing by the root of the note count keeps chords of different sizes about equally loud:
    // three notes get 0.58 of the velocity each, four get 0.5. Each note draws its own lateness
    // and touch in Note.
    Note(bus, instrument, beat, beats, static_cast<float>(n), velocity / std::sqrt(static_cast<float>(notes.size())));
  }
}

void Arrangement::Hit(int bus, Drum drum, float beat, float velocity) {
  // Unlike Note, this adds no lateness, so drums stay exactly on the beat and only their strength
  // varies.
  AddDrum(_buses.at(static_cast<std::size_t>(bus)).samples, drum, beat * BeatSeconds(),
          velocity * (1.0f + 0.06f * _rng.Bipolar()), _rng);
}

// With the line "C5/2 E5/1 r/1 Bb4/4" from beat 0, the notes start at beats 0, 1 and 2 and the
// result is 4. The gate shortens only the sound, not the step to the next note. A malformed token
// throws after the earlier notes are already on the bus.
float Arrangement::Melody(int bus, Instrument instrument, float beat, std::string_view line, float velocity,
                          float transpose, float gate) {
  std::size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    if (pos >= line.size()) break;
    // For the last token find gives npos, which the minimum turns into the end of the line.
    const std::size_t end = std::min(line.find(' ', pos), line.size());
    const std::string_view token = line.substr(pos, end - pos);
    pos = end;
    const std::size_t slash = token.find('/');
    if (slash == std::string_view::npos) throw std::invalid_argument("no length in " + std::string(token));
    const float eighths = std::stof(std::string(token.substr(slash + 1)));
    const std::string_view name = token.substr(0, slash);
    const float beats = eighths * 0.5f;
    if (name != "r") {
      Note(bus, instrument, beat, beats * gate, static_cast<float>(NoteNumber(name)) + transpose, velocity);
    }
    beat += beats;
  }
  return beat;
}

int Arrangement::NoteNumber(std::string_view note) {
  static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') {
    throw std::invalid_argument("not a note: " + std::string(note));
  }
  // "Bb4" starts at 11, drops to 10 and gives 12 * 5 + 10 = 70. The accidental is applied before
  // the octave, so "Cb4" is 59, one below C4. Without an octave number std::stoi throws.
  int n = kSemitone[note[0] - 'A'];
  std::size_t i = 1;
  if (note[i] == '#')
    ++n, ++i;
  else if (note[i] == 'b')
    --n, ++i;
  const int octave = std::stoi(std::string(note.substr(i)));
  return 12 * (octave + 1) + n;
}

std::vector<int> Arrangement::ChordNotes(std::string_view chord, int octave) {
  std::size_t i = 1;
  if (chord.size() > 1 && (chord[1] == '#' || chord[1] == 'b')) i = 2;
  // The octave is appended to the root so that NoteNumber does the parsing and refuses bad roots,
  // an empty chord name included. "Am7" in octave 3 has root 57 and gives 57, 60, 64, 67.
  const int root = NoteNumber(std::string(chord.substr(0, i)) + std::to_string(octave));
  const std::string_view quality = chord.substr(i);
  std::vector<int> intervals;
  if (quality.empty())
    intervals = {0, 4, 7};
  else if (quality == "m")
    intervals = {0, 3, 7};
  else if (quality == "7")
    intervals = {0, 4, 7, 10};
  else if (quality == "m7")
    intervals = {0, 3, 7, 10};
  else if (quality == "maj7")
    intervals = {0, 4, 7, 11};
  else if (quality == "sus2")
    intervals = {0, 2, 7};
  else if (quality == "sus4")
    intervals = {0, 5, 7};
  else if (quality == "add9")
    intervals = {0, 4, 7, 14};
  else
    throw std::invalid_argument("unknown chord: " + std::string(chord));
  std::vector<int> notes;
  for (int iv : intervals) notes.push_back(root + iv);
  return notes;
}

Buffer Arrangement::Mix(float peak) {
  const auto loop = static_cast<std::size_t>(Samples(_bars * 4 * BeatSeconds()));
  std::size_t length = loop;
  // A bus may be shorter than the loop or run past it; the longest one decides how much is mixed
  // before folding.
  for (const Bus& b : _buses) length = std::max(length, b.samples.size());
  length += static_cast<std::size_t>(Samples(3.0f));  // room and echo tails

  std::vector<float> left(length, 0.0f), right(length, 0.0f);
  std::vector<float> echoSend(length, 0.0f), roomSend(length, 0.0f);
  for (const Bus& b : _buses) {
    // Equal-power panning.
    const float angle = (b.settings.pan + 1.0f) * 0.25f * kPi;
    // Pan −1 gives the left side all of the gain, and pan 0 gives each side 0.71 of it, so the
    // summed power stays the same.
    const float gl = std::cos(angle) * b.settings.gain;
    const float gr = std::sin(angle) * b.settings.gain;
    for (std::size_t i = 0; i < b.samples.size(); ++i) {
      const float s = b.samples[i];
      left[i] += gl * s;
      right[i] += gr * s;
      // The sends follow the gain of the bus but not its pan.
      echoSend[i] += b.settings.echo * b.settings.gain * s;
      roomSend[i] += b.settings.room * b.settings.gain * s;
    }
  }

  // A dotted-eighth echo on the left, an eighth on the right, each repeat darker.
  const auto delayL = static_cast<std::size_t>(Samples(0.75f * BeatSeconds()));
  const auto delayR = static_cast<std::size_t>(Samples(0.5f * BeatSeconds()));
  std::vector<float> echoL(length, 0.0f), echoR(length, 0.0f);
  Svf darkL, darkR;
  for (std::size_t i = 0; i < length; ++i) {
    // Each side is fed from the other's past, so the repeats cross over: a sound in the left line
    // returns on the right 0.75 beats later at 0.35 of its level, and on the left half a beat
    // after that at about 0.12, before filtering.
    const float fromL = i >= delayL ? echoL[i - delayL] : 0.0f;
    const float fromR = i >= delayR ? echoR[i - delayR] : 0.0f;
    echoL[i] = darkL.Low(echoSend[i] + 0.35f * fromR, 3500.0f);
    echoR[i] = darkR.Low(0.35f * fromL, 3500.0f);
  }
  Room roomL(0), roomR(23);
  for (std::size_t i = 0; i < length; ++i) {
    left[i] += 0.5f * echoL[i] + roomL.Process(roomSend[i]);
    right[i] += 0.5f * echoR[i] + roomR.Process(roomSend[i]);
  }

  Buffer out;
  out.channels = 2;
  out.samples.assign(loop * 2, 0.0f);
  for (std::size_t i = 0; i < length; ++i) {
    // The modulo wraps a tail as often as needed, even one longer than the loop itself. It needs a
    // loop of at least one sample.
    const std::size_t at = i % loop;
    out.samples[at * 2] += left[i];
    out.samples[at * 2 + 1] += right[i];
  }
  // The high-pass runs over the folded loop: its start-up is then the only seam, far below hearing.
  RemoveDc(out.samples, 2);
  // Gentle saturation glues the mix and keeps stray peaks from setting the level.
  Normalize(out.samples, 1.0f);
  // The level is set to 1 beforehand so that the curve bends every mix equally: 0.5 rises to about
  // 0.70 while 1 stays 1.
  for (float& s : out.samples) s = std::tanh(1.5f * s) / std::tanh(1.5f);
  Normalize(out.samples, peak);
  return out;
}

}  // namespace sounds
