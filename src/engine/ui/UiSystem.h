#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/draw/UiDrawList.h"
#include "engine/ui/draw/UiRenderer.h"
#include "engine/ui/text/FontSet.h"
#include "engine/ui/text/GlyphAtlas.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Component;
class GameObject;
class LayoutGroup;
class RectMask2D;
class RectTransform;
class Transform;

/// The interface layer: the canvases, their layout, hit testing and drawing, and the fonts and
/// glyph atlas every label shares. One per engine (AddUiSubsystems adds it with the event system).
///
/// Layout runs in the event system's PreUpdate (so hit tests see this frame's rectangles) and again
/// before drawing. Drawing happens in `DrawOverlay`, which the drawing layer calls after the scene
/// with its output buffer bound; headless frames that are not drawn skip it.
class UiSystem : public Subsystem {
 public:
  /// Loads the default font chain; a missing font is an error line and its characters draw as
  /// boxes.
  UiSystem();
  ~UiSystem() override;

  FontSet& fonts() { return _fonts; }
  GlyphAtlas& atlas() { return _atlas; }

  /// The output size in pixels that canvases fill. The drawing layer sets it every drawn frame
  /// (DrawOverlay does); headless runs keep the size they were given.
  void SetScreenSize(glm::ivec2 size);
  glm::ivec2 screenSize() const { return _screen; }

  /// A factor on every canvas's scale at once (the player's interface size): each interface grows
  /// or shrinks around its anchors, so what is pinned to a corner stays there. 1 is the designed
  /// size. A factor that is not finite and positive is refused with a warning and the old one kept;
  /// choosing a sensible range is the caller's business.
  bool SetInterfaceScale(float factor);
  float interfaceScale() const { return _interfaceScale; }

  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);

  /// One graphic as laid out this frame, in draw order.
  struct Element {
    GameObject* object = nullptr;
    Graphic* graphic = nullptr;
    UiPlacement placement;
    std::optional<glm::vec4> clip;  ///< screen x, y, width, height
    bool blocksRaycasts = true;     ///< no canvas group above turned it off
    bool operator==(const Element&) const = default;
  };
  /// Lays out every canvas now: rectangles, layout groups, clipping and the element list.
  void Layout();
  const std::vector<Element>& elements();

  struct RaycastHit {
    GameObject* object = nullptr;
    Graphic* graphic = nullptr;
  };
  /// Every raycast target under a screen point (pixels from the top-left), top-most first. Targets
  /// are enabled graphics with `raycastTarget` on active objects, inside every clip above them.
  std::vector<RaycastHit> RaycastAll(glm::vec2 screen);
  /// The top-most raycast target's object, or null.
  GameObject* RaycastTop(glm::vec2 screen);

  /// For the input script's `press PATH`: the screen-pixel centre (top-left origin) of the element
  /// at an object path in the active scene (then among the persistent objects), if it exists, is
  /// active and is under a canvas.
  std::optional<glm::vec2> ElementScreenCenter(std::string_view path);
  /// The same for the point at `within` of the element: shares of its width from the left and of
  /// its height from the top ((0.5, 0.5) is the centre).
  std::optional<glm::vec2> ElementScreenPoint(std::string_view path, glm::vec2 within);

  /// Builds this frame's geometry (layout included) without drawing; for tools and benchmarks.
  /// When no element moved or changed its look since the last build, that geometry is kept.
  const UiDrawList& BuildDrawList();
  /// Lays out and draws every canvas over the bound framebuffer of `outputSize` pixels. GL context
  /// current. Returns the number of draw calls.
  int DrawOverlay(glm::ivec2 outputSize);
  int lastDrawCalls() const { return _drawCalls; }

  /// Draws the canvases on the drawing layer's output after its cameras (an overlay hook of the
  /// RenderSystem), and follows its screen size. Without a RenderSystem nothing happens; the hook
  /// is removed again when this system goes. AddUiSubsystems calls it.
  void AttachToRenderSystem();

  /// The element list holds raw pointers valid only within a frame; it is dropped here.
  void EndFrame() override { _stale = true; }
  void OnSceneUnloading(Scene&) override {
    _stale = true;
    _walk.clear();
    _elementsAsListed = false;
  }

 private:
  struct Frame {
    UiRect rect;  // own units, relative to the pivot, y up
    glm::mat3 toScreen{1.0f};
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool operator==(const Frame&) const = default;
  };
  // What an element's rectangle and matrix are computed from; equal inputs give equal results.
  struct PlacementInputs {
    UiRect parentRect;
    glm::mat3 parentToScreen{1.0f};
    glm::vec2 anchorMin{0.0f}, anchorMax{0.0f}, pivot{0.0f}, anchoredPosition{0.0f}, sizeDelta{0.0f};
    glm::vec3 localPosition{0.0f}, localScale{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool operator==(const PlacementInputs&) const = default;
  };
  // One object's components as the walk needs them, found once (dynamic_cast is too dear to run
  // five times per element per frame) and kept while the walk meets the same object at the same
  // step with the same component list: same components at the same places, of the same types,
  // none newly being destroyed.
  struct Parts {
    const GameObject* object = nullptr;
    struct Seen {
      const Component* component = nullptr;
      const std::type_info* type = nullptr;
      bool destroying = false;
    };
    std::vector<Seen> seen;
    RectTransform* rect = nullptr;
    RectMask2D* mask = nullptr;
    std::vector<CanvasGroup*> groups;
    std::vector<Graphic*> graphics;
    std::vector<LayoutGroup*> layoutGroups;
    // The last placement worked out and what it came from.
    std::optional<PlacementInputs> placedFrom;
    UiRect placedRect;
    glm::mat3 placedToScreen{1.0f};
    // What the last walk handed this object and what its subtree gave back: the walk steps it
    // took (this object's included) and the elements it added. A subtree whose transforms carry
    // no stamp newer than that walk, handed the same frame and clip, gives back the same again.
    Frame handed;
    std::optional<glm::vec4> handedClip;
    bool handedAsRoot = false;
    std::size_t steps = 1;
    std::size_t firstElement = 0;
    std::size_t elementCount = 0;
  };
  Parts& PartsOf(GameObject& object);
  void Visit(Transform& t, const Frame& parent, const std::optional<glm::vec4>& clip, bool isRoot);
  bool TakeOver(Transform& t, const Frame& parent, const std::optional<glm::vec4>& clip, bool isRoot);

  FontSet _fonts;
  GlyphAtlas _atlas;
  UiRenderer _renderer;
  UiDrawList _list;
  glm::ivec2 _screen{1280, 720};
  float _interfaceScale = 1.0f;
  std::vector<Canvas*> _canvases;  // in the order they were enabled
  std::vector<Element> _elements;
  std::vector<Element> _lastElements;  // the previous layout's, which still subtrees copy from
  std::vector<Parts> _walk;            // in the order the last layout walked the objects
  std::size_t _visited = 0;            // objects walked so far in this layout
  // The change clock when the last layout began: a transform stamped later may have changed.
  std::optional<std::uint64_t> _lastLayoutClock;
  std::uint64_t _layoutClock = 0;
  // This layout so far took every subtree over from the last one, each at the place it had.
  bool _allTakenOver = false;
  // What _list was last built from: the elements then and the glyph atlas's generation after;
  // `_elementsAsListed` says the elements are known to equal them without comparing.
  std::vector<Element> _listElements;
  bool _elementsAsListed = false;
  std::optional<std::uint32_t> _listAtlasGeneration;
  bool _stale = true;
  int _drawCalls = 0;
  int _overlayId = 0;
};

}  // namespace engine
