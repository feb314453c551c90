#include "game/replay/ReplaySystem.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/gameplay/BodyHitSystem.h"
#include "game/gameplay/FollowerCamera.h"

namespace game {
namespace {

// Steps of slow motion are shorter than a sample; a little slack keeps float sums from skipping one.
constexpr double kSampleSlack = 1e-4;
// Loops that release slots, make ghosts or pose them start here, so the camera and pivot slots
// below are not treated as bodies.
constexpr int kFirstBodySlot = 2;

// Climbs from the part towards `body` and stops at the first other Rigidbody. The part itself is
// tested but `body` is not, so a wheel with its own Rigidbody under a car counts as inside another
// body, while the car's own door does not.
bool InsideOtherBody(const engine::GameObject& part, const engine::GameObject& body) {
  for (const engine::Transform* t = &part.transform(); t && &t->gameObject() != &body; t = t->parent()) {
    if (t->gameObject().GetComponent<engine::Rigidbody>()) return true;
  }
  return false;
}

// Setting by setting, as template copies do; the copy draws what the original drew.
void CopySettings(engine::Component& to, engine::Component& from) {
  // Reflect lists a component's own members, so both arguments must be of the same class for the
  // two lists to match; each caller here pairs a renderer with a renderer or a camera with a
  // camera.
  engine::Fields target;
  engine::Fields source;
  to.Reflect(target);
  from.Reflect(source);
  engine::CopyFields(target, source);
}

}  // namespace

static_assert(ReplaySystem::kFrames == 750, "15 s of samples every 0.02 s");

// Copies plain values out of `placed` and keeps no reference to it, so the record stays usable
// after the placed copy is gone. The time is game time, the clock that ForEachEffect's bounds are
// given in.
ReplayEffect ReplayEffect::Placed(const engine::Asset<engine::Template>& prefab, const engine::GameObject& placed) {
  ReplayEffect effect;
  effect.time = engine::Engine::Get().time().time();
  effect.prefab = prefab;
  const engine::Transform& t = placed.transform();
  effect.position = t.position();
  effect.rotation = t.rotation();
  effect.scale = t.localScale();
  return effect;
}

ReplaySystem::ReplaySystem() : _ring(kMaxBodies + kFirstBodySlot, kFrames) {
  _slots.resize(static_cast<std::size_t>(_ring.slots()));
  _reserved.assign(static_cast<std::size_t>(_ring.slots()), false);
  _reserved[kCameraSlot] = true;
  _reserved[kPivotSlot] = true;
  // At most one entry exists per body slot, so with room for twice the slots the map does not
  // rehash during play.
  _slotOf.reserve(static_cast<std::size_t>(_ring.slots()) * 2);
}

// Defined here because GhostPart's unique_ptr needs the complete MeshRenderer to delete it, and
// the header only forward declares that class.
ReplaySystem::~ReplaySystem() = default;

bool ReplaySystem::Playing() {
  const ReplaySystem* system = engine::FindSubsystem<ReplaySystem>();
  return system && system->_playing;
}

void ReplaySystem::NoteEffect(const ReplayEffect& effect) {
  ReplaySystem* system = engine::FindSubsystem<ReplaySystem>();
  if (!system || system->_playing || !BodyHitSystem::Instance()) return;
  // While the array fills, this is the next free place. Once full it is the oldest entry: with
  // _effectFirst 0 and 256 effects the index is 0, that entry is overwritten, and _effectFirst
  // moves to 1 so that reading still runs oldest first.
  const int index = (system->_effectFirst + system->_effectCount) % kMaxEffects;
  system->_effects[static_cast<std::size_t>(index)] = effect;
  if (system->_effectCount < kMaxEffects) {
    ++system->_effectCount;
  } else {
    system->_effectFirst = (system->_effectFirst + 1) % kMaxEffects;
  }
}

double ReplaySystem::PlayClock() {
  const ReplaySystem* system = engine::FindSubsystem<ReplaySystem>();
  const double unscaled = engine::Engine::Get().time().unscaledTime();
  // With the unscaled clock at 100 s and 12 s spent watching, the play clock reads 88 s.
  return system ? unscaled - system->_watched : unscaled;
}

engine::WaitAwaiter ReplaySystem::WaitPlayTime(float seconds) {
  // The deadline is on the play clock, so a wait that is under way when a replay begins keeps its
  // remaining time.
  const double due = PlayClock() + static_cast<double>(seconds);
  return engine::WaitUntil([due] { return PlayClock() >= due; });
}

void ReplaySystem::BeginFrame() {
  // Without a replay the play clock is the unscaled clock itself, to the bit, so live play paces
  // exactly as it did before replays existed; a replay's frames are taken off it.
  const double now = engine::Engine::Get().time().unscaledTime();
  if (_playing) _watched += now - _lastFrameStart;
  // Kept up to date in live frames too; otherwise the first watched frame would take all the live
  // time before it off the play clock.
  _lastFrameStart = now;
}

std::size_t ReplaySystem::bytes() const {
  // Uses capacities, since that is what the vectors hold allocated; the flags of a vector<bool>
  // are counted as one bit each.
  return _ring.bytes() + sizeof(_effects) + _slots.capacity() * sizeof(Slot) + _reserved.capacity() / 8;
}

// --- recording

void ReplaySystem::FixedStep(float dt) {
  if (_playing) return;
  engine::Engine& engine = engine::Engine::Get();
  if (!BodyHitSystem::Instance()) return;
  // The step has already moved the bodies, so the sample is stamped with the time at the step's
  // end.
  const double now = engine.time().fixedTime() + static_cast<double>(dt);
  // Steps of 0.02 s are each recorded; steps of 0.005 s give a sample on every fourth, when the
  // difference reaches 0.02. A negative _lastSample means none was taken yet, so the first step is
  // recorded at once.
  if (_lastSample >= 0.0 && now - _lastSample < kSampleSeconds - kSampleSlack) return;
  _lastSample = now;
  Record(engine);
}

void ReplaySystem::Record(engine::Engine& engine) {
  // A slot whose body is gone is given back once its last appearance has left the ring.
  for (int s = kFirstBodySlot; s < _ring.slots(); ++s) {
    Slot& slot = _slots[static_cast<std::size_t>(s)];
    // Both conditions matter: a destroyed body with samples still in the ring needs its slot and
    // look for its ghost, and a live body keeps its slot.
    if (!_reserved[static_cast<std::size_t>(s)] || slot.object || _ring.InUse(s)) continue;
    for (auto it = _slotOf.begin(); it != _slotOf.end(); ++it) {
      if (it->second == s) {
        // The map entry goes before the slot's reference is dropped below, since the handle used
        // as its key is only unique while held. The erase invalidates the iterator, hence the
        // break.
        _slotOf.erase(it);
        break;
      }
    }
    slot = Slot{};
    _reserved[static_cast<std::size_t>(s)] = false;
  }

  // Slots are released above first, so a body that appears in this very sample can take one of
  // them.
  _ring.BeginFrame(_lastSample);
  if (const FollowerCamera* camera = FollowerCamera::Instance()) {
    const engine::Transform& pivot = camera->transform();
    _ring.Put(kPivotSlot, pivot.position(), pivot.rotation());
    if (const engine::GameObject* eye = camera->cameraTransform.get()) {
      _ring.Put(kCameraSlot, eye->transform().position(), eye->transform().rotation());
    }
  }
  // From the physics world's own list: walking the scene for them cost more than the rest of
  // the recording together.
  _bodies.clear();
  if (const engine::PhysicsWorld* physics = engine.GetSubsystem<engine::PhysicsWorld>()) {
    physics->CollectRigidbodies(_bodies);
  }
  for (engine::Rigidbody* body : _bodies) {
    engine::GameObject& object = body->gameObject();
    const int slot = SlotFor(object);
    // No slot was free; the body is left out of this sample and tried again at the next.
    if (slot < 0) continue;
    _ring.Put(slot, object.transform().position(), object.transform().rotation());
  }
}

int ReplaySystem::SlotFor(engine::GameObject& object) {
  const void* key = object.handle().get();
  if (auto it = _slotOf.find(key); it != _slotOf.end()) return it->second;
  const int free = _ring.FreeSlot(_reserved);
  if (free < 0) {
    // One warning lasts until Reset, as the search fails again for each unrecorded body at every
    // sample.
    if (!_warnedFull) {
      engine::Log::Warning("Replay: more than " + std::to_string(kMaxBodies) + " moving bodies; " + object.name() +
                           " and later ones are not recorded");
      _warnedFull = true;
    }
    return -1;
  }
  Slot& slot = _slots[static_cast<std::size_t>(free)];
  slot = Slot{};
  slot.object = &object;
  // The look is taken once, when the body gets its slot; later changes to its renderers do not
  // reach the ghost.
  CaptureLook(slot, object);
  _reserved[static_cast<std::size_t>(free)] = true;
  _slotOf.emplace(key, free);
  return free;
}

void ReplaySystem::CaptureLook(Slot& slot, engine::GameObject& body) {
  const engine::Transform& frame = body.transform();
  // The pieces are stored in the body's unrotated, unscaled frame, so one pose and one scale on
  // the ghost's root place them all.
  const glm::quat inverse = glm::inverse(frame.rotation());
  const glm::vec3 bodyScale = frame.lossyScale();
  slot.scale = bodyScale;
  for (engine::MeshRenderer* r : body.GetComponentsInChildren<engine::MeshRenderer>()) {
    const engine::GameObject& owner = r->gameObject();
    if (InsideOtherBody(owner, body)) continue;  // drawn with its own body
    GhostPart part;
    part.settings = std::make_unique<engine::MeshRenderer>();
    CopySettings(*part.settings, *r);
    const engine::Transform& t = owner.transform();
    // A piece 4 units away on a body of scale 2 is stored at 2, and the ghost's scale of 2 brings
    // it back to 4. The lower bound keeps a flattened body from causing a division by zero.
    part.localPosition = inverse * (t.position() - frame.position()) / glm::max(bodyScale, glm::vec3(1e-6f));
    part.localRotation = inverse * t.rotation();
    part.localScale = t.lossyScale() / glm::max(bodyScale, glm::vec3(1e-6f));
    slot.look.push_back(std::move(part));
  }
}

// --- playback

bool ReplaySystem::Begin() {
  if (!CanBegin()) return false;
  // Saved before anything of the replay can draw a random number, so End can hand play the
  // sequence it left.
  _random = engine::Engine::Get().random();
  _playing = true;
  _time = _ring.oldestTime();
  _cameraPose.reset();
  // Ghosts come first: HideLive leaves a body visible when its slot has no ghost.
  MakeGhosts();
  HideLive();
  return true;
}

void ReplaySystem::MakeGhosts() {
  for (int s = kFirstBodySlot; s < _ring.slots(); ++s) {
    Slot& slot = _slots[static_cast<std::size_t>(s)];
    // Bodies with nothing to draw, or with no sample left in the ring, get no ghost.
    if (slot.look.empty() || !_ring.InUse(s)) continue;
    engine::GameObject* ghost = engine::CreateGameObject("ReplayGhost");
    // Zero scale keeps the ghost out of sight until Apply finds a pose for it.
    ghost->transform().SetLocalScale(glm::vec3(0.0f));
    for (const GhostPart& part : slot.look) {
      engine::GameObject* piece = engine::CreateGameObject("Part", &ghost->transform());
      piece->transform().SetLocalPositionAndRotation(part.localPosition, part.localRotation);
      piece->transform().SetLocalScale(part.localScale);
      CopySettings(*piece->AddComponent<engine::MeshRenderer>(), *part.settings);
    }
    slot.ghost = ghost;
  }
}

void ReplaySystem::HideLive() {
  // Live bodies are only hidden (their renderers switched off), never moved: a transform set and
  // set back need not come back to the same bits, and the physics layer would take that for a move.
  _hidden.clear();
  _hiddenEffects.clear();
  for (int s = kFirstBodySlot; s < _ring.slots(); ++s) {
    const Slot& slot = _slots[static_cast<std::size_t>(s)];
    engine::GameObject* body = slot.object.get();
    if (!body || !slot.ghost) continue;
    for (engine::MeshRenderer* r : body->GetComponentsInChildren<engine::MeshRenderer>()) {
      // Renderers that are already off are not listed, so End does not switch on something the
      // game had hidden.
      if (!r->enabled() || InsideOtherBody(r->gameObject(), *body)) continue;
      r->SetEnabled(false);
      _hidden.emplace_back(r);
    }
  }
  // Effects of play stand still with the game; the replay plays its own copies of them.
  for (engine::ParticleSystem* p :
       engine::Engine::Get().scenes().active().FindObjectsOfType<engine::ParticleSystem>()) {
    if (!p->enabled()) continue;
    p->SetEnabled(false);
    _hiddenEffects.emplace_back(p);
  }
  // The replay looks through a camera of its own, made like the level's.
  const FollowerCamera* follower = FollowerCamera::Instance();
  engine::GameObject* eye = follower ? follower->cameraTransform.get() : nullptr;
  engine::Camera* live = eye ? eye->GetComponent<engine::Camera>() : nullptr;
  // Without an enabled live camera no replay camera is made; _camera stays null and Apply moves
  // only the ghosts.
  if (!live || !live->enabled()) return;
  engine::GameObject* own = engine::CreateGameObject("ReplayCamera");
  own->transform().SetPositionAndRotation(eye->transform().position(), eye->transform().rotation());
  CopySettings(*own->AddComponent<engine::Camera>(), *live);
  live->SetEnabled(false);
  _liveCamera = live;
  _camera = own;
}

// Does nothing unless a replay plays, so it may be called at any time.
void ReplaySystem::End() {
  if (!_playing) return;
  for (Slot& slot : _slots) {
    if (engine::GameObject* ghost = slot.ghost.get()) engine::Destroy(ghost);
    slot.ghost = nullptr;
  }
  for (const engine::Ref<engine::MeshRenderer>& r : _hidden) {
    // The references are tested because a live object may have been destroyed since Begin.
    if (r) r->SetEnabled(true);
  }
  _hidden.clear();
  for (const engine::Ref<engine::ParticleSystem>& p : _hiddenEffects) {
    if (p) p->SetEnabled(true);
  }
  _hiddenEffects.clear();
  if (engine::GameObject* own = _camera.get()) engine::Destroy(own);
  _camera = nullptr;
  if (engine::Camera* live = _liveCamera.get()) live->SetEnabled(true);
  _liveCamera = nullptr;
  if (_random) engine::Engine::Get().random() = *_random;
  _random.reset();
  _cameraPose.reset();
  _playing = false;
}

// Only chooses the moment; the ghosts move at the next Apply.
void ReplaySystem::SetTime(double time) { _time = std::clamp(time, _ring.oldestTime(), _ring.newestTime()); }

void ReplaySystem::Apply() {
  if (!_playing) return;
  for (int s = kFirstBodySlot; s < _ring.slots(); ++s) {
    const Slot& slot = _slots[static_cast<std::size_t>(s)];
    engine::GameObject* ghost = slot.ghost.get();
    if (!ghost) continue;
    engine::Transform& t = ghost->transform();
    const std::optional<Pose> pose = _ring.Sample(_time, s);
    if (!pose) {
      // The ghost stays alive at zero scale, so moving back to a moment with a pose shows it
      // again.
      t.SetLocalScale(glm::vec3(0.0f));  // not born yet, or gone
      continue;
    }
    t.SetLocalPositionAndRotation(pose->position, pose->rotation);
    t.SetLocalScale(slot.scale);
  }
  engine::GameObject* own = _camera.get();
  // A pose set by SetCameraPose wins over the recorded camera.
  const std::optional<Pose> pose = _cameraPose ? _cameraPose : _ring.Sample(_time, kCameraSlot);
  if (own && pose) own->transform().SetPositionAndRotation(pose->position, pose->rotation);
}

void ReplaySystem::Render() { Apply(); }

void ReplaySystem::OnSceneUnloading(engine::Scene&) {
  End();
  Reset();
}

// _watched is deliberately not cleared here: setting it to zero would make PlayClock jump ahead by
// the time spent watching and end running waits early.
void ReplaySystem::Reset() {
  _ring.Clear();
  for (Slot& slot : _slots) slot = Slot{};
  std::fill(_reserved.begin(), _reserved.end(), false);
  // The fill above cleared these two as well, and they must be reserved again before a body asks
  // for a slot.
  _reserved[kCameraSlot] = true;
  _reserved[kPivotSlot] = true;
  _slotOf.clear();
  for (ReplayEffect& e : _effects) e = ReplayEffect{};
  _effectFirst = 0;
  _effectCount = 0;
  _lastSample = -1.0;
  _warnedFull = false;
}

}  // namespace game
