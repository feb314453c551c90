#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "game/replay/ReplayRing.h"

namespace engine {
class GameObject;
class Camera;
class MeshRenderer;
class ParticleSystem;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

/// A one-shot effect of play kept for the replay: a particle template placed in the world, or a
/// sound, at the game time it happened.
struct ReplayEffect {
  double time = 0.0;
  engine::Asset<engine::Template> prefab;  ///< a particle effect (and the sound its template plays)
  engine::Asset<engine::AudioClip> clip;   ///< a sound of its own
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 scale{1.0f};
  float pitch = 1.0f;
  float volume = 1.0f;
  bool sourcePlays = false;  ///< the template's own sound source was played, at `pitch`

  /// A particle template as it was placed now: `placed` is the copy made of it.
  static ReplayEffect Placed(const engine::Asset<engine::Template>& prefab, const engine::GameObject& placed);
};

/// The instant replay's memory and its hold on what is drawn.
///
/// Recording: after each physics step of a level (a scene with a score), once per 0.02 s of game
/// time, the world pose of the camera, of its pivot and of every rigid body of the active scene
/// goes into a ReplayRing of kSeconds. Bodies beyond kMaxBodies are not recorded (one warning a
/// scene). The hit effects report themselves through NoteEffect into a ring of kMaxEffects.
///
/// Playback never touches the simulation, nor any transform of the level: Begin makes a ghost of
/// every recorded body (copies of its mesh renderers, taken when the body was first recorded) and
/// a camera of its own, and switches the live bodies' renderers, the live effects and the live
/// camera off; the Render hook (drawn frames only, before the render system draws) puts the
/// recorded poses on the ghosts, shrinking those not born yet or gone; End removes them and
/// switches the live ones back on. So game code, Bullet and the state file only ever see the live level. The engine's
/// random sequence is put back at End, so effects replayed meanwhile change nothing later.
///
/// A scene unloading ends playback and empties the ring.
class ReplaySystem : public engine::Subsystem {
 public:
  static constexpr double kSeconds = 15.0;
  static constexpr double kSampleSeconds = 0.02;
  static constexpr int kFrames = 750;  // kSeconds / kSampleSeconds
  static constexpr int kMaxBodies = 128;
  static constexpr int kMaxEffects = 256;
  /// Slots 0 and 1 are the camera and the camera's pivot.
  static constexpr int kCameraSlot = 0;
  static constexpr int kPivotSlot = 1;

  ReplaySystem();
  ~ReplaySystem() override;

  /// A replay is being watched (false without a replay system).
  static bool Playing();
  /// Keeps a one-shot effect of play (nothing while a replay plays or outside a level).
  static void NoteEffect(const ReplayEffect& effect);
  /// Real time that stands still while a replay is watched: the unscaled clock less the time spent
  /// watching (the unscaled clock itself until the first replay, and without a replay system). Waits of play that run
  /// in real time (a figure coming to rest, a slow-motion glide) wait on it, so a replay leaves them exactly where they
  /// stood.
  static double PlayClock();
  /// `co_await` for `seconds` of PlayClock.
  static engine::WaitAwaiter WaitPlayTime(float seconds);

  void BeginFrame() override;

  void FixedStep(float dt) override;
  void Render() override;
  void OnSceneUnloading(engine::Scene& scene) override;

  const ReplayRing& ring() const { return _ring; }
  /// The bytes the recording holds: the ring, the effects and the slot bookkeeping.
  std::size_t bytes() const;
  bool CanBegin() const { return !_playing && _ring.frameCount() >= 2; }
  double oldestTime() const { return _ring.oldestTime(); }
  double newestTime() const { return _ring.newestTime(); }
  double length() const { return _ring.newestTime() - _ring.oldestTime(); }

  /// Starts watching: makes ghosts, remembers the random sequence. False with an empty ring or
  /// while a replay plays.
  bool Begin();
  /// Stops watching: ghosts and replayed effects go, the random sequence is put back.
  void End();
  bool playing() const { return _playing; }

  /// The moment drawn, in recorded game time (kept within the ring).
  void SetTime(double time);
  double time() const { return _time; }
  /// Where the camera is drawn from (null: the recorded camera).
  void SetCameraPose(std::optional<Pose> pose) { _cameraPose = pose; }
  /// The recorded pose of a slot at the current moment.
  std::optional<Pose> SampleNow(int slot) const { return _ring.Sample(_time, slot); }

  /// Effects recorded in (from, to] of game time, oldest first.
  template <class F>
  void ForEachEffect(double from, double to, F&& fn) const {
    for (int i = 0; i < _effectCount; ++i) {
      const ReplayEffect& e = _effects[static_cast<std::size_t>((_effectFirst + i) % kMaxEffects)];
      if (e.time > from && e.time <= to) fn(e);
    }
  }

  /// Puts the recorded poses on the ghosts and the replay's camera now (the Render hook does this
  /// every drawn frame); for drawing a replay outside the frame (a video clip).
  void Apply();

 private:
  struct GhostPart {
    std::unique_ptr<engine::MeshRenderer> settings;  ///< a copy of the renderer's settings, on no object
    glm::vec3 localPosition{0.0f};                   ///< of the renderer's object, in the body's frame
    glm::quat localRotation{1, 0, 0, 0};
    glm::vec3 localScale{1.0f};
  };
  struct Slot {
    engine::Ref<engine::GameObject> object;
    std::vector<GhostPart> look;
    glm::vec3 scale{1.0f};  ///< the body's, where its look was taken
    engine::Ref<engine::GameObject> ghost;
  };

  void Record(engine::Engine& engine);
  int SlotFor(engine::GameObject& object);
  void CaptureLook(Slot& slot, engine::GameObject& body);
  void MakeGhosts();
  void Reset();
  void HideLive();

  ReplayRing _ring;
  std::vector<Slot> _slots;
  std::vector<bool> _reserved;
  std::vector<engine::Rigidbody*> _bodies;       // this step's, reused
  std::unordered_map<const void*, int> _slotOf;  ///< by the body's handle, which is never reused while held
  std::array<ReplayEffect, kMaxEffects> _effects;
  int _effectFirst = 0;
  int _effectCount = 0;
  double _lastSample = -1.0;
  double _watched = 0.0;         // unscaled seconds spent in replays
  double _lastFrameStart = 0.0;  // the unscaled clock at the last BeginFrame
  bool _warnedFull = false;

  bool _playing = false;
  double _time = 0.0;
  std::optional<Pose> _cameraPose;
  std::optional<engine::Random> _random;
  std::vector<engine::Ref<engine::MeshRenderer>> _hidden;
  std::vector<engine::Ref<engine::ParticleSystem>> _hiddenEffects;
  engine::Ref<engine::Camera> _liveCamera;
  engine::Ref<engine::GameObject> _camera;
};

}  // namespace game
