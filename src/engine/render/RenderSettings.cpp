/*
 * Carries a scene's surroundings from named fields to the renderer. The constructor takes its
 * starting values from RenderEnvironment, Reflect binds them to their keys, and Environment turns
 * them back into that struct when a frame is drawn.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Fields.h"
#include "engine/render/RenderSystem.h"

namespace engine {

RenderSettings::RenderSettings() {
  // The members have no initialisers in the class, so one that is not assigned here would start
  // with an indeterminate value.
  const RenderEnvironment e;
  skyTop = glm::vec4(e.skyTop, 1.0f);
  skyHorizon = glm::vec4(e.skyHorizon, 1.0f);
  skyBottom = glm::vec4(e.skyBottom, 1.0f);
  ambientSky = glm::vec4(e.ambientSky, 1.0f);
  ambientGround = glm::vec4(e.ambientGround, 1.0f);
  ambientIntensity = e.ambientIntensity;
  fog = e.fog;
  fogStart = e.fogStart;
  fogEnd = e.fogEnd;
  sunDisc = e.sunDisc;
  vignette = e.vignette;
}

void RenderSettings::Reflect(Fields& f) {
  f("skyTop", skyTop)("skyHorizon", skyHorizon)("skyBottom", skyBottom)("ambientSky", ambientSky)(
      "ambientGround", ambientGround)("ambientIntensity", ambientIntensity)("fog", fog)("fogStart", fogStart)(
      "fogEnd", fogEnd)("sunDisc", sunDisc)("vignette", vignette);
}

void RenderSettings::OnEnable() { RenderSystem::Enlist(this); }
void RenderSettings::OnDisable() { RenderSystem::Delist(this); }

RenderEnvironment RenderSettings::Environment() const {
  // A member not copied below would keep RenderEnvironment's default, whatever the scene sets.
  RenderEnvironment e;
  e.skyTop = glm::vec3(skyTop);
  e.skyHorizon = glm::vec3(skyHorizon);
  e.skyBottom = glm::vec3(skyBottom);
  e.ambientSky = glm::vec3(ambientSky);
  e.ambientGround = glm::vec3(ambientGround);
  e.ambientIntensity = ambientIntensity;
  e.fog = fog;
  e.fogStart = fogStart;
  e.fogEnd = fogEnd;
  e.sunDisc = sunDisc;
  e.vignette = vignette;
  return e;
}

}  // namespace engine
