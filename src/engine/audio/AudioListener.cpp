#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine {
namespace {

AudioSystem* System() {
  Engine* engine = Engine::TryGet();
  return engine ? engine->GetSubsystem<AudioSystem>() : nullptr;
}

}  // namespace

bool AudioListener::pause() {
  AudioSystem* system = System();
  return system && system->paused();
}

void AudioListener::SetPause(bool paused) {
  if (AudioSystem* system = System()) system->SetPaused(paused);
}

}  // namespace engine
