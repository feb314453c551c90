#pragma once

namespace engine {

class Input;
class Scene;

/// A layer of the engine that the main loop drives (physics, drawing, interface, animation,
/// sound). Each hook runs at its phase of Engine::RunFrame, for every subsystem in the order they
/// were added. Code that has no Engine at hand finds a layer with engine::FindSubsystem<T>()
/// (Engine.h).
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  /// Phase 1, before this frame's input state is made: queue window events into `input`.
  virtual void PollInput(Input&) {}
  /// Phase 1, after the input state is made.
  virtual void BeginFrame() {}
  /// Phase 2, once per fixed step, after every FixedUpdate.
  virtual void FixedStep(float) {}
  /// Phase 3, before Update (the interface event system).
  virtual void PreUpdate() {}
  /// Phase 5, with the scaled frame time.
  virtual void Animate(float) {}
  /// Phase 7, only in frames that are drawn.
  virtual void Render() {}
  /// Phase 8, after destruction and any scene swap.
  virtual void EndFrame() {}
  /// Right before the objects of a scene are destroyed for a scene swap.
  virtual void OnSceneUnloading(Scene&) {}
};

}  // namespace engine
