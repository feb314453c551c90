#pragma once

#include "AudioFiles.h"

namespace sounds {

/// The music: seamless stereo loops of a few tens of seconds each.
Buffer MenuTrack();    ///< relaxed electric piano and bells, 92 bpm, F major
Buffer LevelTrack1();  ///< bright and bouncy, 124 bpm, C major
Buffer LevelTrack2();  ///< funky marimba and plucks, 104 bpm, A minor
Buffer LevelTrack3();  ///< arcade chip tune, 144 bpm, E minor

}  // namespace sounds
