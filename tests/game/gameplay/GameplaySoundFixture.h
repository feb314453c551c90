#pragma once

#include <memory>
#include <vector>

#include "GameplayFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/audio/LoopbackMix.h"

namespace game::testing {

/// Notes the game time of every contact its object begins.
class ContactLog : public engine::Behaviour {
  TUMBLE_COMPONENT(ContactLog)

 public:
  std::vector<double> times;
  void OnCollisionEnter(const engine::Collision&) override { times.push_back(engine::Engine::Get().time().time()); }
};

/// The level-sized world of GameplayTest with real physics and the real sound layer recording its
/// mix. Frames are 1/60 s, so mix frame k is the k-th frame stepped (from 0).
class GameplaySoundTest : public GameplayTest, protected LoopbackMix {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  GameplaySoundTest() {
    engine.AddSubsystem(std::make_unique<engine::PhysicsWorld>());
    OpenSound(engine, _folder / "mix.wav");
  }

  /// Plays `clip` on a source of its own at volume 1 in one frame, then lets it fall silent in the
  /// next; returns the first frame. Levels are read against it: the device spreads a mono sound
  /// over two channels, so unity is not 1 in the recorded channel.
  std::size_t PlayReference(const engine::Asset<engine::AudioClip>& clip) {
    auto* reference = scene().CreateObject("Reference")->AddComponent<engine::AudioSource>();
    reference->PlayOneShot(clip);
    const std::size_t frame = Frame();
    reference->Stop();
    Frame();
    return frame;
  }

  /// Steps one frame and returns the index of the mix frame it made.
  std::size_t Frame() {
    Step(1, kFrame);
    return _frames++;
  }

 private:
  std::size_t _frames = 0;
};

}  // namespace game::testing
