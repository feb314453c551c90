/*
 * Looks up the AudioSystem on each call and forwards the global pause to it, caching nothing
 * between calls.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

bool AudioListener::pause() {
  AudioSystem* system = FindSubsystem<AudioSystem>();
  return system && system->paused();
}

void AudioListener::SetPause(bool paused) {
  if (AudioSystem* system = FindSubsystem<AudioSystem>()) system->SetPaused(paused);
}

}  // namespace engine
