// What sound costs a frame: AudioEngine::Update of one 1/60 s block on the loopback device with
// 16 and 64 voices sounding (one-shot hits at assorted pitches over looping music), beside the
// same block with no voice at all, which is the device's fixed cost; and the same block with a
// streamed music track as the only voice, its decoding included. Also what loading a sound costs
// when a scene first names it: a short WAV effect (decoded), an OGG track (only probed: it streams)
// beside decoding that track whole, the cost loading it had before it streamed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEngine.h"

namespace {

std::shared_ptr<const engine::AudioClip> Tone(double seconds, int channels, double hz) {
  const auto frames = static_cast<std::size_t>(seconds * 44100);
  std::vector<std::int16_t> samples(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] =
        static_cast<std::int16_t>(12000 * std::sin(2 * 3.14159265 * hz * static_cast<double>(i / channels) / 44100.0));
  }
  return engine::AudioClip::FromSamples("tone", 44100, channels, std::move(samples));
}

void BM_MixOneFrame(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  engine::AudioSettings settings;
  settings.headless = true;
  settings.voices = std::max(voices, 1);
  auto audio = engine::AudioEngine::Create(settings);
  if (!audio) {
    state.SkipWithError(audio.error().c_str());
    return;
  }
  const auto music = Tone(4.0, 2, 220.0);
  const auto hit = Tone(4.0, 1, 440.0);
  for (int v = 0; v < voices; ++v) {
    (*audio)->Play(v == 0 ? music : hit, {.volume = 0.2f, .pitch = 1.0f + 0.01f * static_cast<float>(v), .loop = true});
  }
  for (auto _ : state) {
    (*audio)->Update(1.0 / 60.0);
    benchmark::DoNotOptimize((*audio)->lastBlock().data());
  }
  state.SetLabel(voices == 0 ? "baseline: device only" : "voices sounding");
}
BENCHMARK(BM_MixOneFrame)->Arg(0)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_MixOneFrameStreamedMusic(benchmark::State& state) {
  engine::AudioSettings settings;
  settings.headless = true;
  auto audio = engine::AudioEngine::Create(settings);
  auto music = engine::AudioClip::Load(std::filesystem::path(TUMBLE_GENERATED_ASSET_DIR) / "sounds/music_level1.ogg");
  if (!audio || !music) {
    state.SkipWithError("build generated_assets first");
    return;
  }
  (*audio)->Play(*music, {.volume = 0.2f, .loop = true});
  for (auto _ : state) {
    (*audio)->Update(1.0 / 60.0);
    benchmark::DoNotOptimize((*audio)->lastBlock().data());
  }
}
BENCHMARK(BM_MixOneFrameStreamedMusic)->Unit(benchmark::kMicrosecond);

void BM_DecodeGeneratedSound(benchmark::State& state, const char* file) {
  const std::filesystem::path path = std::filesystem::path(TUMBLE_GENERATED_ASSET_DIR) / file;
  for (auto _ : state) {
    auto clip = engine::AudioClip::Load(path);
    if (!clip) {
      state.SkipWithError(("build generated_assets first: " + clip.error()).c_str());
      return;
    }
    benchmark::DoNotOptimize(clip.value().get());
  }
}
BENCHMARK_CAPTURE(BM_DecodeGeneratedSound, effect_wav, "sounds/hit1.wav")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DecodeGeneratedSound, music_ogg_streamed, "sounds/music_level1.ogg")
    ->Unit(benchmark::kMicrosecond);

void BM_DecodeMusicWhole(benchmark::State& state) {
  const std::filesystem::path path = std::filesystem::path(TUMBLE_GENERATED_ASSET_DIR) / "sounds/music_level1.ogg";
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (auto _ : state) {
    auto clip = engine::AudioClip::Decode(bytes, path.string());
    if (!clip) {
      state.SkipWithError(("build generated_assets first: " + clip.error()).c_str());
      return;
    }
    benchmark::DoNotOptimize(clip.value().get());
  }
  state.SetLabel("baseline: the whole track decoded, as every start did");
}
BENCHMARK(BM_DecodeMusicWhole)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
