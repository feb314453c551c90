#pragma once

namespace engine {

class Assets;
class ComponentRegistry;

/// Makes the interface's component types nameable in JSON scenes and templates: Canvas, CanvasGroup,
/// RectTransform, Image, Text, Button, Toggle, Slider, Dropdown, ScrollRect, RectMask2D,
/// VerticalLayoutGroup, GridLayoutGroup.
void RegisterUiComponents(ComponentRegistry& registry);

/// The loader of Asset<Sprite> (interface pictures). AddUiSubsystems calls it too.
void RegisterUiAssets(Assets& assets);

}  // namespace engine
