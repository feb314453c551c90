/*
 * Lists the light with RenderSystem while it is enabled, and copies its settings and its object's
 * forward direction at the time of the call into a plain struct.
 */
#include "engine/render/Light.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Light::Reflect(Fields& f) {
  f("color", color)("intensity", intensity)("shadows", shadows)("shadowStrength", shadowStrength);
}

void Light::OnEnable() { RenderSystem::Enlist(this); }
void Light::OnDisable() { RenderSystem::Delist(this); }

DirectionalLightData Light::Data() const {
  DirectionalLightData d;
  d.direction = transform().forward();
  d.color = color;
  d.intensity = intensity;
  d.shadows = shadows;
  d.shadowStrength = shadowStrength;
  return d;
}

}  // namespace engine
