#pragma once

namespace engine {

class Assets;
class ComponentRegistry;

/// Names the drawing components for JSON: "MeshRenderer", "Camera", "Light", "ParticleSystem",
/// "RenderSettings". Called once at start-up.
void RegisterRenderComponents(ComponentRegistry& registry);

/// Lets JSON name pictures and materials: a `texture` field "textures/skin_1" loads that PNG (or
/// JPEG) from the asset roots; a `material` field "materials/figure" loads that JSON document,
///     { "color": "#FFFFFF", "texture": "textures/skin_1", "tiling": [1, 1], "smoothness": 0.35,
///       "emission": [0, 0, 0], "unlit": false, "castShadows": true, "receiveShadows": true }
/// (every key optional), shared by everything that names it. Called once at start-up.
void RegisterRenderAssets(Assets& assets);

}  // namespace engine
