/*
 * Connects the game's sources to the audio engine once per frame and holds the mixer they share. A
 * failed engine start is logged and leaves `_engine` null, which the forwarding methods check,
 * while `_mixer` is set either way. The source list holds plain pointers, so a source must be
 * removed before it is freed.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cassert>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace engine {

std::unique_ptr<AudioSystem> AudioSystem::Create(const AudioSettings& settings) {
  std::unique_ptr<AudioSystem> system(new AudioSystem());
  auto engine = AudioEngine::Create(settings);
  if (engine) {
    system->_engine = std::move(*engine);
    system->_mixer = system->_engine->sharedMixer();
  } else {
    Log::Error("Sound is off: " + engine.error());
    system->_mixer = std::make_shared<AudioMixer>();
  }
  return system;
}

AudioSystem::~AudioSystem() {
  // Sources still enabled now outlive the system (an engine torn down in an unusual order): they
  // must not reach back into it.
  _sources.clear();
}

void AudioSystem::UseMixer(std::shared_ptr<AudioMixer> mixer) {
  assert(mixer && "AudioSystem::UseMixer: pass a mixer");
  // Copied before the move below, which leaves the parameter empty.
  _mixer = mixer;
  if (_engine) _engine->SetMixer(std::move(mixer));
}

void AudioSystem::SetPaused(bool paused) {
  _paused = paused;
  if (_engine) _engine->SetPaused(paused);
}

void AudioSystem::StopRecording() {
  if (_engine) _engine->StopRecording();
}

void AudioSystem::EndFrame() {
  if (!_engine) return;
  // Sources go first so that Update mixes this frame with their current volume, pitch and loop
  // settings.
  for (AudioSource* source : _sources) source->SyncVoices(*_engine);
  _engine->Update(static_cast<double>(Engine::Get().time().unscaledDeltaTime()));
}

void AudioSystem::Add(AudioSource& source) {
  // Keeps one entry per source, so enabling it twice does not sync it twice.
  if (std::find(_sources.begin(), _sources.end(), &source) == _sources.end()) {
    _sources.push_back(&source);
  }
}

void AudioSystem::Remove(AudioSource& source) { std::erase(_sources, &source); }

}  // namespace engine
