#pragma once

namespace engine {

class Assets;
class ComponentRegistry;

/// Names the drawing components for JSON: "MeshRenderer", "Camera", "Light", "ParticleSystem",
/// "RenderSettings". Called once at start-up.
void RegisterRenderComponents(ComponentRegistry& registry);

/// Lets JSON name pictures: a `texture` field "textures/skin_default" loads that PNG (or JPEG) from
/// the asset roots. Called once at start-up.
void RegisterRenderAssetLoaders(Assets& assets);

}  // namespace engine
