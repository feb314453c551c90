#include "app/Layers.h"

#include "engine/core/Engine.h"
#include "engine/platform/Folders.h"
#include "engine/platform/SystemLanguage.h"

namespace app {

engine::Result<LayerServices> SetUpLayers(engine::Engine& engine, const Options& options) {
  engine::Folders::Set(options.dataDir, options.configDir);
  if (!options.systemLanguage.empty()) engine::SystemLanguage::SetOverride(options.systemLanguage);
  (void)engine;

  LayerServices services;
  services.windowSize = [w = options.width, h = options.height] { return glm::vec2(w, h); };
  return services;
}

}  // namespace app
