#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"

namespace engine {

/// A scene's sky, ambient light and fog. Put one on any object of a scene; without one the
/// defaults of RenderEnvironment apply. The first enabled one counts. Colours are "#RRGGBB" or
/// four numbers (the alpha is not used).
///
/// JSON: `{"type": "RenderSettings", "skyTop": "#5594EB", "fogStart": 30, "fogEnd": 120}`.
class RenderSettings : public Component {
  TUMBLE_COMPONENT(RenderSettings)

  glm::vec4 skyTop;
  glm::vec4 skyHorizon;
  glm::vec4 skyBottom;
  glm::vec4 ambientSky;
  glm::vec4 ambientGround;
  float ambientIntensity;
  bool fog;
  float fogStart;
  float fogEnd;
  bool sunDisc;
  float vignette;

  RenderSettings();
  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  RenderEnvironment Environment() const;
};

}  // namespace engine
