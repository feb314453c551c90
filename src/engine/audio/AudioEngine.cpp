#include "engine/audio/AudioEngine.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

// OpenAL clamps a source's gain to its AL_MAX_GAIN (1 by default); a voice may be louder than its
// clip (a ball's impact plays at up to 1.2 times its volume), so the ceiling is raised.
constexpr float kMaxVoiceGain = 16.0f;
// OpenAL Soft accepts pitches up to 255 but resamples badly long before; 0 would freeze a voice
// forever, which no caller means.
constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 8.0f;
// A stall (a breakpoint, a slow load) must not turn into minutes of mixing at once.
constexpr double kMaxBlockSeconds = 1.0;
// A streamed voice decodes this many frames a buffer, and keeps this much sound queued ahead of
// the mix: enough that a real device playing on its own thread never runs dry between two frames
// of a slow machine. A loopback mix asks for more when one block is longer (a stall).
constexpr std::size_t kStreamBufferFrames = 4096;
constexpr double kStreamAheadSeconds = 0.25;

float SanePitch(float pitch) { return std::isnan(pitch) ? 1.0f : std::clamp(pitch, kMinPitch, kMaxPitch); }
float SaneVolume(float volume) { return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, kMaxVoiceGain); }

}  // namespace

Result<std::unique_ptr<AudioEngine>> AudioEngine::Create(const AudioSettings& settings) {
  assert(settings.voices > 0 && "AudioSettings::voices must be at least 1");
  AudioDeviceSettings deviceSettings;
  deviceSettings.loopback = settings.headless || !settings.recordPath.empty();
  deviceSettings.deviceName = settings.deviceName;
  deviceSettings.sampleRate = settings.sampleRate;
  auto device = AudioDevice::Open(deviceSettings);
  if (!device) return Error{device.error()};

  std::unique_ptr<AudioEngine> engine(new AudioEngine());
  engine->_device = std::move(*device);
  if (!settings.recordPath.empty()) {
    auto opened = engine->_recorder.Open(settings.recordPath, engine->_device->sampleRate(), 2);
    if (!opened) return Error{opened.error()};
  }
  engine->_device->MakeCurrent();
  alGetError();  // only errors of the calls below count
  engine->_voices.resize(static_cast<std::size_t>(settings.voices));
  for (Voice& v : engine->_voices) {
    alGenSources(1, &v.source);
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(v.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(v.source, AL_MAX_GAIN, kMaxVoiceGain);
  }
  if (alGetError() != AL_NO_ERROR) {
    return Error{"OpenAL cannot make " + std::to_string(settings.voices) + " voices"};
  }
  Log::Info("Audio output: " + engine->_device->description());
  return engine;
}

AudioEngine::~AudioEngine() {
  if (!_device) return;
  _device->MakeCurrent();
  for (Voice& v : _voices) {
    if (v.source == 0) continue;
    Release(v);
    alDeleteSources(1, &v.source);
    if (!v.spareBuffers.empty()) {
      alDeleteBuffers(static_cast<ALsizei>(v.spareBuffers.size()), v.spareBuffers.data());
    }
  }
  _recorder.Close();
}

AudioEngine::Voice* AudioEngine::Find(VoiceId id) {
  if (!id || id.slot >= _voices.size()) return nullptr;
  Voice& v = _voices[id.slot];
  return v.active && v.generation == id.generation ? &v : nullptr;
}

const AudioEngine::Voice* AudioEngine::Find(VoiceId id) const { return const_cast<AudioEngine*>(this)->Find(id); }

void AudioEngine::ApplyGain(const Voice& v) const {
  alSourcef(v.source, AL_GAIN, v.settings.volume * _mixer->GroupGain(v.settings.group));
}

void AudioEngine::Release(Voice& v) {
  alSourceStop(v.source);
  // Detaches every queued buffer too, so a streamed voice's buffers are all spare again.
  alSourcei(v.source, AL_BUFFER, 0);
  for (const QueuedBuffer& q : v.queued) v.spareBuffers.push_back(q.buffer);
  v.queued.clear();
  v.stream.reset();
  v.framesPlayed = 0;
  v.streamEnded = false;
  v.active = false;
  v.heldByPause = false;
  v.clip.reset();
  // Generation 0 means "no voice"; skip it when the counter wraps.
  if (++v.generation == 0) v.generation = 1;
}

AudioEngine::Voice* AudioEngine::FreeVoice() {
  for (Voice& v : _voices) {
    if (!v.active) return &v;
  }
  Voice* oldest = nullptr;
  for (Voice& v : _voices) {
    if (!v.settings.loop && (!oldest || v.startOrder < oldest->startOrder)) oldest = &v;
  }
  if (!_warnedPoolFull) {
    _warnedPoolFull = true;
    Log::Warning("All " + std::to_string(_voices.size()) + " sound voices are busy; new sounds cut the oldest");
  }
  if (oldest) Release(*oldest);
  return oldest;
}

VoiceId AudioEngine::Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
  if (!clip || clip->frames() == 0) return {};
  _device->MakeCurrent();
  std::unique_ptr<AudioStream> stream;
  unsigned buffer = 0;
  if (clip->streamed()) {
    auto opened = AudioStream::Open(*clip);
    if (!opened) {
      if (std::find(_brokenStreams.begin(), _brokenStreams.end(), clip->id()) == _brokenStreams.end()) {
        _brokenStreams.push_back(clip->id());
        Log::Error("Cannot play " + opened.error());
      }
      return {};
    }
    stream = std::move(*opened);
  } else {
    buffer = _device->BufferFor(clip);
    if (buffer == 0) return {};
  }
  Voice* v = FreeVoice();
  if (!v) return {};
  v->active = true;
  v->clip = std::move(clip);
  v->settings = settings;
  v->settings.volume = SaneVolume(settings.volume);
  v->settings.pitch = SanePitch(settings.pitch);
  v->startOrder = _nextStartOrder++;
  alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcef(v->source, AL_PITCH, v->settings.pitch);
  // A looping stream loops in its decoder: OpenAL looping a queue would replay the few buffers
  // queued, not the track.
  alSourcei(v->source, AL_LOOPING, settings.loop && !stream ? AL_TRUE : AL_FALSE);
  if (stream) {
    v->stream = std::move(stream);
    FeedStream(*v, 0);
  }
  if (_device->directChannels()) {
    // A stereo clip (music) keeps its left and right as they are instead of being panned as two
    // virtual speakers.
    alSourcei(v->source, AL_DIRECT_CHANNELS_SOFT, v->clip->channels() == 2 ? AL_TRUE : AL_FALSE);
  }
  ApplyGain(*v);
  v->heldByPause = _paused;
  if (!_paused) alSourcePlay(v->source);
  return VoiceId{static_cast<std::uint32_t>(v - _voices.data()), v->generation};
}

void AudioEngine::SetMixer(std::shared_ptr<AudioMixer> mixer) {
  assert(mixer && "AudioEngine::SetMixer: pass a mixer");
  _mixer = std::move(mixer);
}

void AudioEngine::Stop(VoiceId id) {
  Voice* v = Find(id);
  if (!v) return;
  _device->MakeCurrent();
  Release(*v);
}

bool AudioEngine::IsPlaying(VoiceId id) const {
  const Voice* v = Find(id);
  if (!v) return false;
  if (v->heldByPause) return true;
  _device->MakeCurrent();
  ALint state = AL_STOPPED;
  alGetSourcei(v->source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING || state == AL_PAUSED;
}

// The setters below are called for every source every frame with what is mostly the value already
// set: they only reach OpenAL for a change.
void AudioEngine::SetVolume(VoiceId id, float volume) {
  Voice* v = Find(id);
  if (!v || v->settings.volume == SaneVolume(volume)) return;
  v->settings.volume = SaneVolume(volume);
  _device->MakeCurrent();
  ApplyGain(*v);
}

void AudioEngine::SetPitch(VoiceId id, float pitch) {
  Voice* v = Find(id);
  if (!v || v->settings.pitch == SanePitch(pitch)) return;
  v->settings.pitch = SanePitch(pitch);
  _device->MakeCurrent();
  alSourcef(v->source, AL_PITCH, v->settings.pitch);
}

void AudioEngine::SetLoop(VoiceId id, bool loop) {
  Voice* v = Find(id);
  if (!v || v->settings.loop == loop) return;
  v->settings.loop = loop;
  if (v->stream) {
    // The decoder reads on from the end it reached, if it did.
    v->streamEnded = false;
    return;
  }
  _device->MakeCurrent();
  alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioEngine::SetGroup(VoiceId id, AudioMixer::GroupId group) {
  Voice* v = Find(id);
  if (!v || v->settings.group == group) return;
  v->settings.group = group;
  _device->MakeCurrent();
  ApplyGain(*v);
}

float AudioEngine::PlaybackPosition(VoiceId id) const {
  const Voice* v = Find(id);
  if (!v) return 0.0f;
  _device->MakeCurrent();
  if (v->stream) {
    // The offset counts from the oldest buffer still queued.
    ALint offset = 0;
    alGetSourcei(v->source, AL_SAMPLE_OFFSET, &offset);
    const std::uint64_t frame = (v->framesPlayed + static_cast<std::uint64_t>(std::max(offset, 0))) % v->clip->frames();
    return static_cast<float>(static_cast<double>(frame) / v->clip->sampleRate());
  }
  ALfloat seconds = 0.0f;
  alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
  return seconds;
}

void AudioEngine::FeedStream(Voice& v, std::size_t deviceFrames) {
  ALint processed = 0;
  alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
  if (processed > 0) {
    std::vector<ALuint> done(static_cast<std::size_t>(processed));
    alSourceUnqueueBuffers(v.source, processed, done.data());
    for (std::size_t i = 0; i < done.size() && !v.queued.empty(); ++i) {
      v.framesPlayed += v.queued.front().frames;
      v.spareBuffers.push_back(v.queued.front().buffer);
      v.queued.pop_front();
    }
  }
  const double clipFramesPerDeviceFrame =
      static_cast<double>(v.clip->sampleRate()) / _device->sampleRate() * static_cast<double>(v.settings.pitch);
  const double aheadDeviceFrames =
      std::max(static_cast<double>(deviceFrames), kStreamAheadSeconds * _device->sampleRate());
  // One buffer more than the mix will reach, so the resampler never looks past the queue's end.
  const auto wanted =
      static_cast<std::size_t>(std::ceil(aheadDeviceFrames * clipFramesPerDeviceFrame)) + kStreamBufferFrames;
  ALint offset = 0;
  alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
  std::size_t queuedFrames = 0;
  for (const QueuedBuffer& q : v.queued) queuedFrames += q.frames;
  std::size_t ahead = queuedFrames - std::min(queuedFrames, static_cast<std::size_t>(std::max(offset, 0)));
  const auto channels = static_cast<std::size_t>(v.clip->channels());
  _streamBlock.resize(kStreamBufferFrames * channels);
  while (ahead < wanted && !v.streamEnded) {
    const std::size_t frames = v.stream->Read(_streamBlock, v.settings.loop);
    if (frames < kStreamBufferFrames) v.streamEnded = !v.settings.loop || frames == 0;
    if (frames == 0) break;
    if (v.spareBuffers.empty()) {
      ALuint fresh = 0;
      alGenBuffers(1, &fresh);
      v.spareBuffers.push_back(fresh);
    }
    const ALuint buffer = v.spareBuffers.back();
    v.spareBuffers.pop_back();
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, _streamBlock.data(),
                 static_cast<ALsizei>(frames * channels * sizeof(std::int16_t)), v.clip->sampleRate());
    alSourceQueueBuffers(v.source, 1, &buffer);
    v.queued.push_back({buffer, frames});
    ahead += frames;
  }
}

void AudioEngine::SetPaused(bool paused) {
  if (paused == _paused) return;
  _paused = paused;
  _device->MakeCurrent();
  std::vector<ALuint> sources;
  for (Voice& v : _voices) {
    if (!v.active) continue;
    if (paused) {
      ALint state = AL_STOPPED;
      alGetSourcei(v.source, AL_SOURCE_STATE, &state);
      if (state != AL_PLAYING) continue;
      v.heldByPause = true;
      sources.push_back(v.source);
    } else if (v.heldByPause) {
      v.heldByPause = false;
      sources.push_back(v.source);
    }
  }
  if (sources.empty()) return;
  // One call for all, so the held voices stop and start again on the same sample.
  if (paused) {
    alSourcePausev(static_cast<ALsizei>(sources.size()), sources.data());
  } else {
    alSourcePlayv(static_cast<ALsizei>(sources.size()), sources.data());
  }
}

void AudioEngine::Update(double frameSeconds) {
  _device->MakeCurrent();
  if (_appliedMixer != _mixer.get() || _appliedMixerVersion != _mixer->version()) {
    for (const Voice& v : _voices) {
      if (v.active) ApplyGain(v);
    }
    _appliedMixer = _mixer.get();
    _appliedMixerVersion = _mixer->version();
  }

  std::size_t frames = 0;
  if (_device->loopback()) {
    const double seconds = std::clamp(frameSeconds, 0.0, kMaxBlockSeconds);
    _pendingFrames += seconds * _device->sampleRate();
    frames = static_cast<std::size_t>(std::floor(_pendingFrames));
    _pendingFrames -= static_cast<double>(frames);
  }
  // Streams are fed before the block is mixed, by the block's length alone: the same frames give
  // the same queues, so a recording repeats exactly.
  for (Voice& v : _voices) {
    if (v.active && v.stream) FeedStream(v, frames);
  }
  if (_device->loopback()) {
    // The mix writes every sample of the block: no clearing first.
    _block.resize(frames * 2);
    _device->Render(_block);
    _recorder.Write(_block);
  }

  for (Voice& v : _voices) {
    if (!v.active || v.heldByPause) continue;
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (state != AL_STOPPED) continue;
    if (v.stream && !v.streamEnded) {
      // A real device ran the queue dry (the game stalled): carry on rather than end the track.
      // A stopped source has played all it had, so what is queued now is new.
      FeedStream(v, 0);
      if (!v.queued.empty()) {
        alSourcePlay(v.source);
        continue;
      }
    }
    Release(v);
  }
  // Freed clips give back their buffers now and then, not every frame.
  if (++_framesSinceCollect >= 120) {
    _framesSinceCollect = 0;
    _device->CollectBuffers();
  }
}

int AudioEngine::activeVoices() const {
  return static_cast<int>(std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.active; }));
}

}  // namespace engine
