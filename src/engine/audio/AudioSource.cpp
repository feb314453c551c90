/*
 * Turns a source's plain settings into voices on the AudioEngine and keeps the handles needed to
 * adjust or stop them. The engine is looked up through the AudioSystem on each call and not
 * stored, so a missing system or device simply turns calls into no-ops. OnEnable registers the
 * source with the system, whose end-of-frame pass calls SyncVoices to push changed settings and
 * drop finished voices; OnDisable stops the sound and unregisters.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"

namespace engine {

void AudioSource::Reflect(Fields& f) {
  f("clip", clip)
      .Animated("volume", volume)
      .Animated("pitch", pitch)("loop", loop)("playOnAwake", playOnAwake)("outputGroup", outputGroup);
}

void AudioSource::ReflectOperations(Operations& ops) { ops("Play", &AudioSource::Play)("Stop", &AudioSource::Stop); }

AudioEngine* AudioSource::Audio() const {
  AudioSystem* system = FindSubsystem<AudioSystem>();
  return system ? system->audio() : nullptr;
}

AudioEngine* AudioSource::AudioToPlay() {
  AudioEngine* audio = Audio();
  if (!audio) return nullptr;
  // The missing engine is tested first, so a silent run never logs the warning about a disabled
  // source.
  if (isActiveAndEnabled()) return audio;
  if (!_warnedDisabled) {
    _warnedDisabled = true;
    Log::Warning("Audio source on " + gameObject().name() + " is disabled and plays nothing");
  }
  return nullptr;
}

AudioMixer::GroupId AudioSource::Group(AudioEngine& audio) {
  if (outputGroup.empty()) return audio.mixer().master();
  if (auto group = audio.mixer().FindGroup(outputGroup)) return *group;
  // Remembers the last missing name, not just that a warning was given: repeated plays to one bad
  // group log once, and changing to another bad name logs again.
  if (_warnedGroup != outputGroup) {
    _warnedGroup = outputGroup;
    Log::Warning("Audio source on " + gameObject().name() + " names no mixer group " + outputGroup +
                 "; it plays to Master");
  }
  return audio.mixer().master();
}

void AudioSource::Play() {
  AudioEngine* audio = AudioToPlay();
  if (!audio) return;
  // Stopping comes before the clip check, so Play() with no clip still ends the previous sound.
  // One-shots are not touched.
  audio->Stop(_voice);
  _voice = {};
  if (!clip) return;
  _voice = audio->Play(clip.ptr, {.volume = volume, .pitch = pitch, .loop = loop, .group = Group(*audio)});
}

void AudioSource::Stop() {
  // Uses Audio() and not AudioToPlay(), because a disabled source must still be able to silence
  // its voices.
  AudioEngine* audio = Audio();
  if (!audio) return;
  audio->Stop(_voice);
  _voice = {};
  for (const OneShot& shot : _oneShots) audio->Stop(shot.voice);
  _oneShots.clear();
}

void AudioSource::PlayOneShot(const Asset<AudioClip>& sound, float volumeScale) {
  PlayOneShot(std::shared_ptr<const AudioClip>(sound.ptr), volumeScale);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> sound, float volumeScale) {
  if (!sound) return;
  AudioEngine* audio = AudioToPlay();
  if (!audio) return;
  // Finished one-shots leave the list here as well as at the end of the frame, so a burst of calls
  // within one frame cannot grow it past the voices that exist.
  std::erase_if(_oneShots, [audio](const OneShot& s) { return !audio->IsPlaying(s.voice); });
  const VoiceId voice = audio->Play(
      std::move(sound), {.volume = volume * volumeScale, .pitch = pitch, .loop = false, .group = Group(*audio)});
  // The scale is stored apart from the volume so that SyncVoices can recompute the product later.
  // A voice that did not start is not listed.
  if (voice) _oneShots.push_back({voice, volumeScale});
}

bool AudioSource::isPlaying() const {
  AudioEngine* audio = Audio();
  if (!audio) return false;
  if (audio->IsPlaying(_voice)) return true;
  return std::any_of(_oneShots.begin(), _oneShots.end(),
                     [audio](const OneShot& s) { return audio->IsPlaying(s.voice); });
}

float AudioSource::time() const {
  AudioEngine* audio = Audio();
  return audio ? audio->PlaybackPosition(_voice) : 0.0f;
}

AudioSource::~AudioSource() {
  // OnDisable normally unregisters; this covers a source freed without its callbacks.
  if (!_registered) return;
  if (AudioSystem* system = FindSubsystem<AudioSystem>()) system->Remove(*this);
}

void AudioSource::OnEnable() {
  if (AudioSystem* system = FindSubsystem<AudioSystem>()) {
    system->Add(*this);
    // Set only when a system took the pointer; OnDisable and the destructor rely on it to know
    // whether there is an entry to remove.
    _registered = true;
  }
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
  if (!_registered) return;
  _registered = false;
  if (AudioSystem* system = FindSubsystem<AudioSystem>()) system->Remove(*this);
}

void AudioSource::SyncVoices(AudioEngine& audio) {
  if (!audio.IsPlaying(_voice)) {
    _voice = {};
  } else {
    audio.SetVolume(_voice, volume);
    audio.SetPitch(_voice, pitch);
    audio.SetLoop(_voice, loop);
  }
  std::erase_if(_oneShots, [&audio](const OneShot& s) { return !audio.IsPlaying(s.voice); });
  // With `volume` lowered to 0.5, a one-shot started at scale 0.8 drops to 0.4.
  for (const OneShot& shot : _oneShots) audio.SetVolume(shot.voice, volume * shot.volumeScale);
}

}  // namespace engine
