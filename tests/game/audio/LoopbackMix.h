#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSetup.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace game::testing {

/// The real sound layer on OpenAL's loopback device, recording its mix, with the measures a test
/// reads that mix by. A fixture mixes it in and opens it once its scratch folder exists.
class LoopbackMix {
 protected:
  static constexpr int kRate = 44100;
  static constexpr std::size_t kBlock = 735;  // one 1/60 s frame of the mix

  /// Registers the sound layer's components and assets on `e` and adds the system.
  void OpenSound(engine::Engine& e, std::filesystem::path recordPath) {
    _recordPath = std::move(recordPath);
    engine::RegisterAudioComponents(e.components());
    engine::RegisterAudioAssets(e.assets());
    system =
        &e.AddSubsystem(engine::AudioSystem::Create({.headless = true, .recordPath = _recordPath, .deviceName = {}}));
  }

  /// A clip of one steady level, so the mix shows the volume it was played at.
  static engine::Asset<engine::AudioClip> Steady(const std::string& name, double seconds, float level) {
    const auto frames = static_cast<std::size_t>(std::lround(seconds * kRate));
    auto clip = engine::AudioClip::FromSamples(
        name, kRate, 1, std::vector<std::int16_t>(frames, static_cast<std::int16_t>(level * 32767)));
    return {name, std::const_pointer_cast<engine::AudioClip>(clip)};
  }

  /// The left channel of everything mixed so far (ends the recording).
  std::vector<float> Recorded() {
    system->StopRecording();
    auto clip = engine::AudioClip::Load(_recordPath);
    EXPECT_TRUE(clip.ok());
    std::vector<float> left;
    if (!clip.ok()) return left;
    for (std::size_t i = 0; i < (*clip)->frames(); ++i) left.push_back((*clip)->Sample(i, 0));
    return left;
  }
  /// The level at the end of mix frame `frame`. A volume set during a frame is heard from that
  /// frame's block on, gliding across the block from the previous volume, so the end of the block
  /// is where it has arrived.
  static float FrameLevel(const std::vector<float>& mix, std::size_t frame) {
    constexpr std::size_t kTail = 16;
    const std::size_t to = (frame + 1) * kBlock, from = to - kTail;
    if (to > mix.size()) return NAN;
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += mix[i];
    return static_cast<float>(sum / static_cast<double>(kTail));
  }

  engine::AudioSystem* system = nullptr;

 private:
  std::filesystem::path _recordPath;
};

}  // namespace game::testing
