/*
 * Turns the mouse, wheel and touches of a frame into handler calls on interface objects. PreUpdate
 * runs the layout, then takes each pointer through Move, Press, Release and Leave as its state
 * demands. Move has to come before Press, because Press works from the hovered object that Move
 * stored. The targets for up, click and drag are chosen once, at press time, and kept in the
 * pointer's entry as Refs, so the later steps cope with an object that has gone since.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSetup.h"

namespace engine {

namespace {

/// The first object from `start` up through its parents with an enabled handler of kind H.
template <class H>
GameObject* FindHandler(GameObject* start) {
  // The nearest object wins: for a label inside a button inside a clickable panel, the search from
  // the label stops at the button. A null start skips the loop and gives null.
  for (Transform* t = start ? &start->transform() : nullptr; t; t = t->parent()) {
    for (const auto& c : t->gameObject().components()) {
      if (!c->destroying() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return &t->gameObject();
    }
  }
  return nullptr;
}

/// Calls `fn` on every enabled handler of kind H on `object`. Handlers are collected first, so a
/// handler may add or remove components.
template <class H, class F>
void Execute(GameObject* object, F&& fn) {
  if (!object) return;
  std::vector<Ref<Component>> handlers;
  for (const auto& c : object->components()) {
    if (!c->destroying() && dynamic_cast<H*>(c.get())) handlers.emplace_back(c.get());
  }
  for (const auto& ref : handlers) {
    Component* c = ref.get();
    // Checked again just before the call, since a handler run earlier in this loop may have
    // disabled or destroyed this component.
    if (c && !c->destroying() && c->isActiveAndEnabled())
      Guard([&] { return DescribeCallback(*c, H::kCallbackName); }, [&] { fn(*dynamic_cast<H*>(c)); });
  }
}

}  // namespace

PointerEventData EventSystem::DataFor(const Pointer& p, glm::vec2 delta) const {
  PointerEventData data;
  data.pointerId = p.id;
  data.position = p.position;
  data.delta = delta;
  data.pressPosition = p.pressPosition;
  data.pointerEnter = p.hovered;
  data.pointerPress = p.press;
  data.dragging = p.dragging;
  return data;
}

void EventSystem::Move(Pointer& p, glm::vec2 position) {
  // A pointer's first position has nothing to be compared with, so its delta is zero instead of a
  // jump from the origin.
  const glm::vec2 delta = p.known ? position - p.position : glm::vec2(0.0f);
  p.position = position;
  p.known = true;
  GameObject* target = _ui.RaycastTop(position);

  std::vector<GameObject*> chain;
  for (Transform* t = target ? &target->transform() : nullptr; t; t = t->parent()) chain.push_back(&t->gameObject());
  PointerEventData data = DataFor(p, delta);
  // DataFor filled in p.hovered, which is still the previous target until the end of this step.
  data.pointerEnter = target;
  // Leave what is no longer under the pointer (innermost first), then enter what is new.
  for (const Ref<GameObject>& old : p.entered) {
    GameObject* o = old.get();
    if (o && std::find(chain.begin(), chain.end(), o) == chain.end()) {
      Execute<PointerExitHandler>(o, [&](PointerExitHandler& h) { h.OnPointerExit(data); });
    }
  }
  std::vector<Ref<GameObject>> entered;
  // Walked from the root inwards, so a parent is entered before its child. Moving between two
  // buttons of one panel exits the first and enters the second, while the panel, being in both
  // chains, gets neither call.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    GameObject* o = *it;
    const bool was =
        std::any_of(p.entered.begin(), p.entered.end(), [o](const Ref<GameObject>& r) { return r.get() == o; });
    if (!was) Execute<PointerEnterHandler>(o, [&](PointerEnterHandler& h) { h.OnPointerEnter(data); });
  }
  // Stored innermost first, the order the exit loops here and in Leave rely on.
  for (GameObject* o : chain) entered.emplace_back(o);
  p.entered = std::move(entered);
  p.hovered = target;

  if (!p.down || !p.dragTarget) return;
  // Measured from the press position, not from the last frame, so slow drags count too: at a
  // threshold of 10, steps of 4 pixels in one direction begin the drag on the third. Once begun,
  // it goes on even if the pointer returns.
  if (!p.dragging && glm::distance(p.position, p.pressPosition) >= dragThreshold) {
    p.dragging = true;
    PointerEventData begin = DataFor(p, delta);
    Execute<BeginDragHandler>(p.dragTarget.get(), [&](BeginDragHandler& h) { h.OnBeginDrag(begin); });
    // When one object takes both the press and the drag, the press stands and a click can still
    // follow the drag.
    if (p.press.get() != p.dragTarget.get()) {
      PointerEventData up = DataFor(p, delta);
      Execute<PointerUpHandler>(p.press.get(), [&](PointerUpHandler& h) { h.OnPointerUp(up); });
      p.press = nullptr;
      p.clickTarget = nullptr;
    }
  }
  // The move that begins a drag also sends its first OnDrag. A pointer held still sends none.
  if (p.dragging && delta != glm::vec2(0.0f)) {
    PointerEventData drag = DataFor(p, delta);
    Execute<DragHandler>(p.dragTarget.get(), [&](DragHandler& h) { h.OnDrag(drag); });
  }
}

void EventSystem::Press(Pointer& p) {
  GameObject* target = p.hovered.get();
  p.down = true;
  p.dragging = false;
  p.pressPosition = p.position;
  GameObject* downObject = FindHandler<PointerDownHandler>(target);
  GameObject* clickObject = FindHandler<PointerClickHandler>(target);
  // This object gets the later OnPointerUp. Without a down handler the click object stands in, so
  // it is told of the release although it got no OnPointerDown.
  p.press = downObject ? downObject : clickObject;
  p.clickTarget = clickObject;
  p.dragTarget = FindHandler<DragHandler>(target);
  PointerEventData data = DataFor(p, glm::vec2(0.0f));
  Execute<PointerDownHandler>(downObject, [&](PointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::Release(Pointer& p) {
  if (!p.down) return;
  // Taken before the state is cleared below, so the handlers still see the pressed object and
  // whether a drag was going on.
  PointerEventData data = DataFor(p, glm::vec2(0.0f));
  Execute<PointerUpHandler>(p.press.get(), [&](PointerUpHandler& h) { h.OnPointerUp(data); });
  // Compares the handlers found, not the objects hit: pressing a button's label and releasing over
  // its icon is still a click on the button.
  GameObject* releaseClick = FindHandler<PointerClickHandler>(p.hovered.get());
  if (p.clickTarget && releaseClick == p.clickTarget.get()) {
    Execute<PointerClickHandler>(releaseClick, [&](PointerClickHandler& h) { h.OnPointerClick(data); });
  }
  if (p.dragging) Execute<EndDragHandler>(p.dragTarget.get(), [&](EndDragHandler& h) { h.OnEndDrag(data); });
  p.down = p.dragging = false;
  p.press = p.clickTarget = p.dragTarget = nullptr;
}

void EventSystem::Leave(Pointer& p) {
  PointerEventData data = DataFor(p, glm::vec2(0.0f));
  for (const Ref<GameObject>& old : p.entered) {
    Execute<PointerExitHandler>(old.get(), [&](PointerExitHandler& h) { h.OnPointerExit(data); });
  }
  p.entered.clear();
  p.hovered = nullptr;
}

void EventSystem::PreUpdate() {
  // Hit tests need this frame's window size (a resize, or a headless run's --size).
  if (RenderSystem* render = FindSubsystem<RenderSystem>()) _ui.SetScreenSize(render->screenSize());
  // Raycasts below use the placements made here.
  _ui.Layout();
  Input& input = Engine::Get().input();

  if (!input.mouseActsAsTouch()) {
    Pointer& mouse = _pointers[-1];
    mouse.id = -1;
    Move(mouse, input.mousePosition());
    if (input.GetMouseButtonDown(0)) Press(mouse);
    if (input.GetMouseButtonUp(0)) Release(mouse);
  } else if (auto it = _pointers.find(-1); it != _pointers.end()) {
    // On a switch to touch mode the mouse ends its press and leaves what it hovered. Release goes
    // first because it needs p.hovered for the click test, and Leave clears it.
    Release(it->second);
    Leave(it->second);
    _pointers.erase(it);
  }

  if (input.scrollDelta() != 0.0f) {
    PointerEventData data;
    data.position = input.mousePosition();
    data.scrollDelta = {0.0f, input.scrollDelta()};
    GameObject* target = _ui.RaycastTop(data.position);
    // The wheel goes to the nearest scroll handler above the hit object, so scrolling over an item
    // reaches the list around it. It uses no pointer state.
    Execute<ScrollHandler>(FindHandler<ScrollHandler>(target), [&](ScrollHandler& h) { h.OnScroll(data); });
  }

  for (const Touch& touch : input.touches()) {
    Pointer& p = _pointers[touch.fingerId];
    p.id = touch.fingerId;
    switch (touch.phase) {
      case TouchPhase::Began:
        // A finger id can come back while its old entry is still in the map; this keeps the new
        // touch from getting a delta from the old position.
        p.known = false;
        Move(p, touch.position);
        Press(p);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        Move(p, touch.position);
        if (!p.down) Press(p);  // a finger whose beginning was missed
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        Move(p, touch.position);
        // A quick tap first seen as Ended thus gets its press and release in one frame and can
        // click. One first seen as Canceled gets no press.
        if (!p.down && touch.phase == TouchPhase::Ended) Press(p);  // began and ended between frames
        Release(p);
        Leave(p);
        // Comes last because p refers to this entry.
        _pointers.erase(touch.fingerId);
        break;
    }
  }
  // Fingers the input no longer reports are gone.
  for (auto it = _pointers.begin(); it != _pointers.end();) {
    const int id = it->first;
    // The mouse entry is kept, as it is not among the touches.
    const bool present = id == -1 || std::any_of(input.touches().begin(), input.touches().end(),
                                                 [id](const Touch& t) { return t.fingerId == id; });
    if (present) {
      ++it;
      continue;
    }
    Release(it->second);
    Leave(it->second);
    it = _pointers.erase(it);
  }
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
  if (pointerId == -1) return IsPointerOverInterface(Engine::Get().input().mousePosition());
  for (const Touch& t : Engine::Get().input().touches()) {
    if (t.fingerId == pointerId) return IsPointerOverInterface(t.position);
  }
  // A finger that is not in this frame's touches is over nothing.
  return false;
}

UiSystem& AddUiSubsystems(Engine& engine) {
  RegisterUiAssets(engine.assets());
  UiSystem& ui = engine.AddSubsystem(std::make_unique<UiSystem>());
  // EventSystem keeps a reference to the UiSystem, so that one has to be added first.
  engine.AddSubsystem(std::make_unique<EventSystem>(ui));
  ui.AttachToRenderSystem();
  return ui;
}

}  // namespace engine
