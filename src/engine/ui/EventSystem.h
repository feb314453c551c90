#pragma once

#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Engine.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiSystem.h"

namespace engine {

class GameObject;

/// Turns the frame's input into pointer events on the interface, in PreUpdate (before every
/// Update, so control handlers run in the update phase). The mouse is pointer -1 and takes part
/// only in mouse mode (in touch mode the input layer reports its button as finger 0); every touch
/// is a pointer of its finger id. Each pointer hovers the top-most raycast target under it;
/// presses, releases, clicks and drags follow the rules of PointerEvents.h. A drag taken by another
/// object than the pressed one (a scroll view under a button) cancels the press, so no click
/// follows.
class EventSystem : public Subsystem {
 public:
  explicit EventSystem(UiSystem& ui) : _ui(ui) {}

  /// Pixels a pressed pointer must move before a drag begins.
  float dragThreshold = 10.0f;

  void PreUpdate() override;

  /// Whether the mouse pointer (-1) or a finger is over a raycast target now. For the mouse this is
  /// a fresh raycast at the pointer position; for a finger, where it was in this frame's input.
  bool IsPointerOverGameObject(int pointerId = -1);
  /// Whether any raycast target lies under a screen point (pixels from the top-left).
  bool IsPointerOverInterface(glm::vec2 screen) { return !_ui.RaycastAll(screen).empty(); }
  std::vector<UiSystem::RaycastHit> RaycastAll(glm::vec2 screen) { return _ui.RaycastAll(screen); }

 private:
  struct Pointer {
    int id = -1;
    glm::vec2 position{0.0f};
    bool known = false;
    std::vector<Ref<GameObject>> entered;  // the hovered object and its parents
    Ref<GameObject> hovered;
    Ref<GameObject> press;
    Ref<GameObject> clickTarget;
    Ref<GameObject> dragTarget;
    glm::vec2 pressPosition{0.0f};
    bool down = false;
    bool dragging = false;
  };
  PointerEventData DataFor(const Pointer& p, glm::vec2 delta) const;
  void Move(Pointer& p, glm::vec2 position);
  void Press(Pointer& p);
  void Release(Pointer& p);
  void Leave(Pointer& p);

  UiSystem& _ui;
  std::map<int, Pointer> _pointers;
};

/// Adds the interface subsystems to `engine` (UiSystem, then EventSystem), registers the
/// interface's asset loaders and, when the engine has a RenderSystem, hooks the canvases onto its
/// output after the cameras. Call it after the RenderSystem is added.
UiSystem& AddUiSubsystems(Engine& engine);

}  // namespace engine
