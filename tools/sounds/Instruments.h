#pragma once

#include <vector>

#include "Synth.h"

namespace sounds {

/// Pitched instruments of the music tracks.
enum class Instrument {
  Lead,     ///< soft square lead with vibrato
  Bell,     ///< FM bell, for melodies over the menu
  Marimba,  ///< short wooden FM tone
  EPiano,   ///< electric piano for chords
  Bass,     ///< filtered saw bass
  Pad,      ///< three detuned saws, slow attack
  Pluck,    ///< plucked string (Karplus-Strong)
  Chip,     ///< thin pulse, for the arcade-flavoured track
  ChipBass  ///< triangle bass of the same
};

enum class Drum { Kick, Snare, Clap, HatClosed, HatOpen, Shaker, Rim, ChipSnare };

/// Adds one note, starting `start` seconds into `bus`, held `held` seconds. The bus grows as
/// needed so release tails are never cut.
void AddNote(std::vector<float>& bus, Instrument instrument, float start, float held, float midi, float velocity,
             Rng& rng);
void AddDrum(std::vector<float>& bus, Drum drum, float start, float velocity, Rng& rng);

}  // namespace sounds
