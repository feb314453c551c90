/*
 * Owns one OpenAL device and context, either a real output or a loopback that is mixed only when
 * Render is called. Open tries the output unless loopback was asked for, and falls back to
 * OpenLoopback when that fails, so a machine without sound hardware can still run. BufferFor
 * uploads a clip on first use and caches the buffer by clip id; CollectBuffers drops those whose
 * clip is gone. OpenAL calls act on the current context, so methods call MakeCurrent before they
 * touch buffers or mix.
 */
#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cassert>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Plain stereo with no head-related filtering and no limiter: what tests measure must be the sum
// of the voices' gains, and a limiter would squash overlapping sounds.
std::vector<ALCint> ContextAttributes(ALCdevice* device, bool loopback, int sampleRate) {
  std::vector<ALCint> attrs;
  auto add = [&attrs](ALCint key, ALCint value) {
    attrs.push_back(key);
    attrs.push_back(value);
  };
  if (loopback) {
    // A loopback context must be told its output format. Stereo float has to agree with Render,
    // which passes a float span and counts two values to a frame.
    add(ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT);
    add(ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT);
    add(ALC_FREQUENCY, sampleRate);
  }
  // These two keys come from extensions, so each is added only where the device reports support.
  if (alcIsExtensionPresent(device, "ALC_SOFT_HRTF")) add(ALC_HRTF_SOFT, ALC_FALSE);
  if (alcIsExtensionPresent(device, "ALC_SOFT_output_limiter")) add(ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE);
  // The list is key and value pairs ended by a single 0, which alcCreateContext needs to find the
  // end.
  attrs.push_back(0);
  return attrs;
}

}  // namespace

Result<std::unique_ptr<AudioDevice>> AudioDevice::OpenLoopback(int sampleRate) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    return Error{"OpenAL has no loopback device (ALC_SOFT_loopback)"};
  }
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !render) return Error{"OpenAL loopback functions are missing"};
  ALCdevice* device = open(nullptr);
  if (!device) return Error{"OpenAL cannot open a loopback device"};
  const std::vector<ALCint> attrs = ContextAttributes(device, true, sampleRate);
  ALCcontext* context = alcCreateContext(device, attrs.data());
  if (!context) {
    // No AudioDevice owns the device yet, so it has to be closed by hand here.
    alcCloseDevice(device);
    return Error{"OpenAL cannot mix stereo float at " + std::to_string(sampleRate) + " Hz"};
  }
  std::unique_ptr<AudioDevice> d(new AudioDevice());
  d->_device = device;
  d->_context = context;
  d->_loopback = true;
  d->_sampleRate = sampleRate;
  d->_description = "loopback";
  // Stored untyped; Render casts it back to the same function type before calling it.
  d->_render = reinterpret_cast<void*>(render);
  return d;
}

Result<std::unique_ptr<AudioDevice>> AudioDevice::Open(const AudioDeviceSettings& settings) {
  std::unique_ptr<AudioDevice> d;
  if (!settings.loopback) {
    const char* name = settings.deviceName.empty() ? nullptr : settings.deviceName.c_str();
    ALCdevice* device = alcOpenDevice(name);
    ALCcontext* context = nullptr;
    if (device) {
      const std::vector<ALCint> attrs = ContextAttributes(device, false, settings.sampleRate);
      context = alcCreateContext(device, attrs.data());
      // The context stays null, which leads to the warning and the loopback fallback below.
      if (!context) alcCloseDevice(device);
    }
    if (context) {
      d.reset(new AudioDevice());
      d->_device = device;
      d->_context = context;
      // The device may run at another rate than requested, so the real one is asked for. Starting
      // from the requested rate leaves a usable value if the query writes nothing.
      ALCint rate = settings.sampleRate;
      alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
      d->_sampleRate = rate;
      const ALCchar* deviceName = alcGetString(device, ALC_ALL_DEVICES_SPECIFIER);
      if (!deviceName) deviceName = alcGetString(device, ALC_DEVICE_SPECIFIER);
      d->_description = deviceName ? deviceName : "default output";
    } else {
      Log::Warning("No sound output device (" +
                   (settings.deviceName.empty() ? std::string("system default") : settings.deviceName) +
                   "); sound is mixed silently");
    }
  }
  // Reached with no device when loopback was requested or the output failed. Open returns an error
  // only if the loopback cannot be opened either.
  if (!d) {
    auto loop = OpenLoopback(settings.sampleRate);
    if (!loop) return Error{loop.error()};
    d = std::move(*loop);
  }
  // Must come before the al calls below, which set and query the current context.
  d->MakeCurrent();
  // Sounds are not placed in space: every source sits on the listener, unattenuated.
  alDistanceModel(AL_NONE);
  d->_directChannels = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
  return d;
}

// The order matters: buffers are deleted while their context is current, the context is released
// before it is destroyed, and the device is closed last.
AudioDevice::~AudioDevice() {
  MakeCurrent();
  for (auto& [id, cached] : _buffers) alDeleteBuffers(1, &cached.buffer);
  _buffers.clear();
  if (alcGetCurrentContext() == _context) alcMakeContextCurrent(nullptr);
  alcDestroyContext(_context);
  alcCloseDevice(_device);
}

void AudioDevice::MakeCurrent() const {
  if (alcGetCurrentContext() != _context) alcMakeContextCurrent(_context);
}

void AudioDevice::Render(std::span<float> out) {
  assert(_loopback && "AudioDevice::Render: only a loopback device is mixed by hand");
  assert(out.size() % 2 == 0 && "AudioDevice::Render: the block must hold whole stereo frames");
  if (out.empty()) return;
  MakeCurrent();
  // OpenAL counts frames, not floats: a span of 512 values is 256 stereo frames.
  reinterpret_cast<LPALCRENDERSAMPLESSOFT>(_render)(_device, out.data(), static_cast<ALCsizei>(out.size() / 2));
}

unsigned AudioDevice::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
  auto it = _buffers.find(clip->id());
  if (it != _buffers.end()) return it->second.buffer;
  MakeCurrent();
  // Clears an error left by earlier calls, so the check below reports only on this upload.
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  const auto& samples = clip->samples();
  alBufferData(buffer, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
               static_cast<ALsizei>(samples.size() * sizeof(samples[0])), clip->sampleRate());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    Log::Error("OpenAL refused the sound " + clip->name());
    // The failure is not cached, so the next call for this clip tries the upload again and logs
    // again if it fails.
    return 0;
  }
  // The entry does not keep the clip alive; CollectBuffers relies on that to see it expire. Ids
  // are not reused, so a stale entry cannot be taken for a newer clip.
  _buffers.emplace(clip->id(), CachedBuffer{clip, buffer});
  return buffer;
}

void AudioDevice::CollectBuffers() {
  MakeCurrent();
  for (auto it = _buffers.begin(); it != _buffers.end();) {
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.buffer);
      // erase returns the next entry, so the iterator is advanced only in the other branch.
      it = _buffers.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
