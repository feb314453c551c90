// Clips and state machines read from arbitrary JSON, then played a little, so that whatever the
// reader lets through is also something the player can run.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/anim/AnimationJsonReader.h"
#include "engine/anim/StateMachinePlayback.h"

namespace {

// Each track is sampled at the time LocalTime gives and again at the raw time, so Sample also
// meets negative, huge and infinite values that a clip's own mapping might have folded away.
void PlayClip(const engine::AnimationClip& clip) {
  constexpr double kTimes[] = {0.0, 0.25, 1.0, 7.5, -1.0, 1e9, std::numeric_limits<double>::infinity()};
  for (const double t : kTimes) {
    const float local = clip.LocalTime(t);
    for (const engine::AnimationTrack& track : clip.tracks()) {
      track.Sample(local);
      track.Sample(static_cast<float>(t));
    }
  }
  // Both calls append to or reuse the same vector, and the second range begins before zero and
  // runs far beyond the first.
  std::vector<const engine::AnimationEvent*> events;
  clip.CollectEvents(0.0, 10.0, true, events, 256);
  clip.CollectEvents(-1.0, 1e6, false, events, 256);
}

// Plays every clip by itself first, then drives the machine as a whole. A state may have no clip,
// hence the null check.
void PlayMachine(const std::shared_ptr<engine::StateMachine>& machine) {
  for (const engine::AnimatorState& state : machine->states()) {
    if (state.clip) PlayClip(*state.clip);
  }
  engine::StateMachinePlayback playback(machine);
  std::vector<std::string> fired;
  // Every parameter is set both as a trigger and as a bool, whatever its declared kind; the bool
  // is the opposite of its default, so transitions that wait for a change get one.
  for (const engine::AnimatorParameter& parameter : machine->parameters()) {
    playback.SetTrigger(parameter.name);
    playback.SetBool(parameter.name, !parameter.defaultValue);
  }
  // Even steps last 1.0 and odd ones 0.1, so 32 steps cover 16 + 1.6 = 17.6 seconds, mixing coarse
  // jumps with fine ones.
  for (int step = 0; step < 32; ++step) {
    playback.Advance(step % 2 ? 0.1f : 1.0f, fired);
    playback.normalizedTime();
    playback.clipTime();
    playback.fadeWeight();
  }
  for (const engine::AnimatorState& state : machine->states()) playback.Play(state.name);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

// The two readings are independent: input refused as a clip is still tried as a state machine.
// Input that does not parse ends early with 0, the normal result for libFuzzer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto json = fuzz::ParseJson(data, size);
  if (!json) return 0;
  const auto clip = engine::AnimationJsonReader::ReadClip(*json, "anim/clips/fuzz", "anim/clips/fuzz.json");
  if (clip.ok()) PlayClip(*clip.value());
  // Named clips read the same input again, as a clip, so references are taken in both ways.
  const engine::AnimationJsonReader::ClipResolver clips = [&json](std::string_view name) {
    return engine::AnimationJsonReader::ReadClip(*json, name, "anim/clips/fuzz.json");
  };
  const auto machine = engine::AnimationJsonReader::ReadStateMachine(*json, "anim/fuzz", "anim/fuzz.json", clips);
  if (machine.ok()) PlayMachine(machine.value());
  return 0;
}
