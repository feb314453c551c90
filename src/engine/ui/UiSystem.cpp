#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

glm::mat3 Translate(glm::vec2 t) {
  glm::mat3 m(1.0f);
  m[2] = glm::vec3(t, 1.0f);
  return m;
}

glm::mat3 RotateScale(float radians, glm::vec2 scale) {
  const float c = std::cos(radians), s = std::sin(radians);
  glm::mat3 m(1.0f);
  m[0] = glm::vec3(c * scale.x, s * scale.x, 0.0f);
  m[1] = glm::vec3(-s * scale.y, c * scale.y, 0.0f);
  return m;
}

glm::vec4 ScreenBounds(const UiRect& r, const glm::mat3& toScreen) {
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (glm::vec2 corner : {r.min, r.max, glm::vec2(r.min.x, r.max.y), glm::vec2(r.max.x, r.min.y)}) {
    const glm::vec3 p = toScreen * glm::vec3(corner, 1.0f);
    lo = glm::min(lo, glm::vec2(p));
    hi = glm::max(hi, glm::vec2(p));
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

glm::vec4 Intersect(glm::vec4 a, glm::vec4 b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.z, b.x + b.z), y1 = std::min(a.y + a.w, b.y + b.w);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool InsideClip(const std::optional<glm::vec4>& clip, glm::vec2 p) {
  return !clip || (p.x >= clip->x && p.y >= clip->y && p.x <= clip->x + clip->z && p.y <= clip->y + clip->w);
}

}  // namespace

UiSystem::UiSystem() : _atlas(_fonts) {
  if (!_fonts.AddDefaultFaces()) {
    Log::Error(
        "Interface fonts are missing; run scripts/install-deps (fonts-dejavu-core, fonts-lohit-deva, "
        "fonts-droid-fallback)");
  }
}

UiSystem::~UiSystem() {
  if (_overlayId == 0) return;
  if (RenderSystem* render = FindSubsystem<RenderSystem>()) render->RemoveOverlay(_overlayId);
}

void UiSystem::AttachToRenderSystem() {
  RenderSystem* render = FindSubsystem<RenderSystem>();
  if (!render || _overlayId != 0) return;
  SetScreenSize(render->screenSize());
  _overlayId = render->AddOverlay([this](Renderer&, glm::ivec2 size) { DrawOverlay(size); });
}

void UiSystem::SetScreenSize(glm::ivec2 size) {
  if (size.x > 0 && size.y > 0 && size != _screen) {
    _screen = size;
    _stale = true;
  }
}

bool UiSystem::SetInterfaceScale(float factor) {
  if (!std::isfinite(factor) || factor <= 0.0f) {
    Log::Warning("Interface scale " + std::to_string(factor) + " refused: it must be a positive number; it stays " +
                 std::to_string(_interfaceScale));
    return false;
  }
  if (factor != _interfaceScale) {
    _interfaceScale = factor;
    _stale = true;
  }
  return true;
}

void UiSystem::AddCanvas(Canvas* canvas) {
  if (std::find(_canvases.begin(), _canvases.end(), canvas) == _canvases.end()) _canvases.push_back(canvas);
  _stale = true;
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
  std::erase(_canvases, canvas);
  _stale = true;
}

UiSystem::Parts& UiSystem::PartsOf(GameObject& object) {
  // Matched by walk step rather than looked up: a still tree is walked in the same order every
  // time, and a changed one only costs its later objects one fresh lookup each.
  if (_visited == _walk.size()) _walk.emplace_back();
  Parts& parts = _walk[_visited++];
  const auto& components = object.components();
  const auto same = [&] {
    if (parts.object != &object || components.size() != parts.seen.size()) return false;
    for (std::size_t i = 0; i < components.size(); ++i) {
      const Component& c = *components[i];
      const Parts::Seen& seen = parts.seen[i];
      if (&c != seen.component || &typeid(c) != seen.type || c.destroying() != seen.destroying) return false;
    }
    return true;
  };
  if (same()) return parts;
  // Found again in the order GetComponent would find them, skipping those being destroyed.
  parts = Parts{};
  parts.object = &object;
  for (const auto& owned : components) {
    Component* c = owned.get();
    parts.seen.push_back({c, &typeid(*c), c->destroying()});
    if (c->destroying()) continue;
    if (auto* rt = dynamic_cast<RectTransform*>(c); rt && !parts.rect) parts.rect = rt;
    if (auto* mask = dynamic_cast<RectMask2D*>(c); mask && !parts.mask) parts.mask = mask;
    if (auto* group = dynamic_cast<CanvasGroup*>(c)) parts.groups.push_back(group);
    if (auto* graphic = dynamic_cast<Graphic*>(c)) parts.graphics.push_back(graphic);
    if (auto* layout = dynamic_cast<LayoutGroup*>(c)) parts.layoutGroups.push_back(layout);
  }
  return parts;
}

bool UiSystem::TakeOver(Transform& t, const Frame& parent, const std::optional<glm::vec4>& clip, bool isRoot) {
  // Only the object the last walk met at this step, with nothing at or below it stamped since
  // that walk began, handed what it was handed then.
  if (!_lastLayoutClock || _visited >= _walk.size()) return false;
  Parts& last = _walk[_visited];
  if (last.object != &t.gameObject() || t.changeStamp() > *_lastLayoutClock || last.handedAsRoot != isRoot ||
      !(last.handed == parent) || last.handedClip != clip) {
    return false;
  }
  const std::size_t from = last.firstElement, count = last.elementCount, steps = last.steps;
  const std::size_t to = _elements.size();
  _elements.insert(_elements.end(), _lastElements.begin() + static_cast<std::ptrdiff_t>(from),
                   _lastElements.begin() + static_cast<std::ptrdiff_t>(from + count));
  if (to != from) {
    _allTakenOver = false;
    // The subtree's own records move with its elements.
    for (std::size_t i = _visited; i < _visited + steps; ++i) _walk[i].firstElement = _walk[i].firstElement - from + to;
  }
  _visited += steps;
  return true;
}

void UiSystem::Visit(Transform& t, const Frame& parent, const std::optional<glm::vec4>& handedClip, bool isRoot) {
  GameObject& object = t.gameObject();
  if (!object.activeInHierarchy() || object.destroying()) return;
  if (TakeOver(t, parent, handedClip, isRoot)) return;
  _allTakenOver = false;
  const std::size_t step = _visited;
  const std::size_t firstElement = _elements.size();
  std::optional<glm::vec4> clip = handedClip;
  Frame frame = parent;
  Parts& parts = PartsOf(object);
  parts.handed = parent;
  parts.handedClip = handedClip;
  parts.handedAsRoot = isRoot;
  RectTransform* rt = parts.rect;
  if (rt && !isRoot) {
    const PlacementInputs inputs{parent.rect,    parent.toScreen,        rt->anchorMin(), rt->anchorMax(),
                                 rt->pivot(),    rt->anchoredPosition(), rt->sizeDelta(), t.localPosition(),
                                 t.localScale(), t.localRotation()};
    // Most elements stay where they were: the trigonometry is redone only when an input moved.
    if (parts.placedFrom != inputs) {
      glm::vec2 pivotPosition;
      const glm::vec3 local = inputs.localPosition;
      parts.placedRect = RectTransform::ChildRect(parent.rect, *rt, {local.x, local.y}, pivotPosition);
      const glm::vec3 scale = inputs.localScale;
      const float angle = glm::radians(QuatToEuler(inputs.localRotation).z);
      parts.placedToScreen = parent.toScreen * Translate(pivotPosition) * RotateScale(angle, {scale.x, scale.y});
      parts.placedFrom = inputs;
    }
    frame.rect = parts.placedRect;
    frame.toScreen = parts.placedToScreen;
  }
  if (rt) rt->SetLayout(frame.rect, frame.toScreen);
  for (CanvasGroup* group : parts.groups) {
    if (!group->enabled()) continue;
    frame.alpha *= std::clamp(group->alpha(), 0.0f, 1.0f);
    frame.blocksRaycasts = frame.blocksRaycasts && group->blocksRaycasts();
  }
  if (RectMask2D* mask = parts.mask; mask && mask->enabled()) {
    const glm::vec4 bounds = ScreenBounds(frame.rect, frame.toScreen);
    clip = clip ? Intersect(*clip, bounds) : bounds;
  }
  for (Graphic* g : parts.graphics) {
    if (!g->enabled()) continue;
    _elements.push_back(Element{&object, g, UiPlacement{frame.rect.min, frame.rect.max, frame.toScreen, frame.alpha},
                                clip, frame.blocksRaycasts});
  }
  // A layout group may move its children (through their RectTransforms) before they are walked.
  for (LayoutGroup* group : parts.layoutGroups) {
    if (group->enabled()) group->Arrange(frame.rect);
  }
  // `parts` is not used past here: the children's steps may grow the walk and move it.
  for (Transform* child : t.children()) Visit(*child, frame, clip, false);
  Parts& done = _walk[step];
  done.steps = _visited - step;
  done.firstElement = firstElement;
  done.elementCount = _elements.size() - firstElement;
}

void UiSystem::Layout() {
  _lastElements.swap(_elements);
  _elements.clear();
  _visited = 0;
  _layoutClock = Transform::ChangeClock();
  _allTakenOver = true;
  std::vector<Canvas*> order;
  for (Canvas* c : _canvases) {
    // A canvas inside another canvas is laid out as part of it.
    const Transform* parent = c->transform().parent();
    if (parent && parent->gameObject().GetComponentInParent<Canvas>()) continue;
    order.push_back(c);
  }
  std::stable_sort(order.begin(), order.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  const glm::vec2 screen(_screen);
  for (Canvas* canvas : order) {
    if (!canvas->isActiveAndEnabled()) continue;
    const float scale = canvas->ScaleFor(screen, _interfaceScale);
    canvas->SetScaleFactor(scale);
    const glm::vec2 size = screen / scale;
    // Canvas units have y up from the bottom-left; the screen has y down from the top-left. The
    // root's own units are centred on its middle.
    glm::mat3 canvasToScreen(1.0f);
    canvasToScreen[0] = glm::vec3(scale, 0.0f, 0.0f);
    canvasToScreen[1] = glm::vec3(0.0f, -scale, 0.0f);
    canvasToScreen[2] = glm::vec3(0.0f, screen.y, 1.0f);
    Frame root{{-size * 0.5f, size * 0.5f}, canvasToScreen * Translate(size * 0.5f)};
    if (auto* rt = canvas->GetComponent<RectTransform>()) {
      // The root covers the screen whatever its settings say (setting what is there stamps nothing).
      rt->SetAnchors(glm::vec2(0.5f));
      rt->SetPivot(glm::vec2(0.5f));
      rt->SetAnchoredPosition(glm::vec2(0.0f));
      rt->SetSizeDelta(size);
    }
    Visit(canvas->transform(), root, std::nullopt, true);
  }
  _walk.resize(_visited);
  // Every element where it was before: the list built from them still matches them.
  if (!_allTakenOver || _elements.size() != _lastElements.size()) _elementsAsListed = false;
  _lastLayoutClock = _layoutClock;
  _stale = false;
}

const std::vector<UiSystem::Element>& UiSystem::elements() {
  if (_stale) Layout();
  return _elements;
}

std::vector<UiSystem::RaycastHit> UiSystem::RaycastAll(glm::vec2 screen) {
  std::vector<RaycastHit> hits;
  const auto& list = elements();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    const Element& e = *it;
    if (!e.graphic->raycastTarget || !e.blocksRaycasts || !e.graphic->isActiveAndEnabled()) continue;
    if (!InsideClip(e.clip, screen)) continue;
    const glm::vec3 local = glm::inverse(e.placement.toScreen) * glm::vec3(screen, 1.0f);
    const UiRect r{e.placement.rectMin, e.placement.rectMax};
    if (!r.Contains({local.x, local.y})) continue;
    hits.push_back({e.object, e.graphic});
  }
  return hits;
}

GameObject* UiSystem::RaycastTop(glm::vec2 screen) {
  const auto hits = RaycastAll(screen);
  return hits.empty() ? nullptr : hits.front().object;
}

std::optional<glm::vec2> UiSystem::ElementScreenCenter(std::string_view path) {
  return ElementScreenPoint(path, {0.5f, 0.5f});
}

std::optional<glm::vec2> UiSystem::ElementScreenPoint(std::string_view path, glm::vec2 within) {
  Engine& engine = Engine::Get();
  GameObject* object = engine.scenes().active().Find(path);
  if (!object) object = engine.scenes().persistent().Find(path);
  if (!object || !object->activeInHierarchy()) return std::nullopt;
  if (_stale) Layout();
  RectTransform* rt = object->GetComponentInParent<RectTransform>();
  if (!rt || !rt->laidOut() || !object->GetComponentInParent<Canvas>()) return std::nullopt;
  // Own units have y up; the share is counted from the top.
  const UiRect r = rt->rect();
  const glm::vec2 local(r.min.x + r.size().x * within.x, r.max.y - r.size().y * within.y);
  const glm::vec3 p = rt->toScreen() * glm::vec3(local, 1.0f);
  return glm::vec2(p.x, p.y);
}

const UiDrawList& UiSystem::BuildDrawList() {
  Layout();
  // A still interface (the usual HUD frame) draws last frame's geometry again: same elements in
  // the same places, each looking as it did, and the glyphs where they were in the atlas.
  if (!_elementsAsListed) _elementsAsListed = _elements == _listElements;
  const bool still = _listAtlasGeneration == _atlas.generation() && _elementsAsListed &&
                     std::all_of(_elements.begin(), _elements.end(),
                                 [](const Element& e) { return e.graphic->LooksAsLastPopulated(); });
  if (still) return _list;
  _list.Clear();
  for (const Element& e : _elements) {
    // The graphic draws in its own units from its top-left corner, y down.
    glm::mat3 fromTopLeft(1.0f);
    fromTopLeft[1] = glm::vec3(0.0f, -1.0f, 0.0f);
    fromTopLeft[2] = glm::vec3(e.placement.rectMin.x, e.placement.rectMax.y, 1.0f);
    _list.SetTransform(e.placement.toScreen * fromTopLeft);
    if (e.clip) {
      const glm::vec4 c = *e.clip;
      const glm::ivec4 pixels(static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)),
                              static_cast<int>(std::ceil(c.x + c.z) - std::floor(c.x)),
                              static_cast<int>(std::ceil(c.y + c.w) - std::floor(c.y)));
      _list.SetClip(pixels);
    } else {
      _list.SetClip(std::nullopt);
    }
    e.graphic->Populate(_list, *this, e.placement);
  }
  _listElements = _elements;
  _elementsAsListed = true;
  _listAtlasGeneration = _atlas.generation();
  return _list;
}

int UiSystem::DrawOverlay(glm::ivec2 outputSize) {
  SetScreenSize(outputSize);
  BuildDrawList();
  _drawCalls = _renderer.Draw(_list, _atlas, outputSize);
  return _drawCalls;
}

}  // namespace engine
