#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"

namespace engine {

/// The directional light (sun): shines along its object's forward (−Z). The first enabled light is
/// the scene's; further ones are ignored with a warning.
class Light : public Component {
  TUMBLE_COMPONENT(Light)

  glm::vec3 color{1.0f, 0.96f, 0.88f};  ///< sRGB
  float intensity = 1.0f;
  bool shadows = true;
  float shadowStrength = 0.8f;  ///< 0 no shadow .. 1 black

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  DirectionalLightData Data() const;
};

}  // namespace engine
