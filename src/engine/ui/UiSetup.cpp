/*
 * Connects the interface to the engine core by registering its component types and its sprite
 * loader with the objects passed in.
 */
#include "engine/ui/UiSetup.h"

#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

// Shared bases such as Graphic, Selectable and LayoutGroup are not listed, only the types built on
// them. A new component needs its own line here to be registered with the rest.
void RegisterUiComponents(ComponentRegistry& registry) {
  registry.Register<Canvas>();
  registry.Register<CanvasGroup>();
  registry.Register<RectTransform>();
  registry.Register<Image>();
  registry.Register<Text>();
  registry.Register<Button>();
  registry.Register<Toggle>();
  registry.Register<Slider>();
  registry.Register<Dropdown>();
  registry.Register<ScrollRect>();
  registry.Register<RectMask2D>();
  registry.Register<VerticalLayoutGroup>();
  registry.Register<GridLayoutGroup>();
}

void RegisterUiAssets(Assets& assets) {
  // The check lets this be called more than once on the same assets; a Sprite loader that is
  // already there is kept.
  if (!assets.HasLoader<Sprite>()) Sprite::RegisterLoader(assets);
}

}  // namespace engine
