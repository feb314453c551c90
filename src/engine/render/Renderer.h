#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Result.h"
#include "engine/render/CameraView.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTarget.h"

namespace engine {

class Mesh;
class Texture;
class Window;
struct Material;

/// The look of the world around the objects. Colours are sRGB.
struct RenderEnvironment {
  glm::vec3 skyTop{0.33f, 0.58f, 0.92f};
  glm::vec3 skyHorizon{0.80f, 0.89f, 0.97f};
  glm::vec3 skyBottom{0.62f, 0.68f, 0.74f};   ///< below the horizon
  glm::vec3 ambientSky{0.68f, 0.74f, 0.86f};  ///< light from above on surfaces facing up
  glm::vec3 ambientGround{0.55f, 0.52f, 0.50f};
  float ambientIntensity = 0.58f;
  bool fog = true;
  float fogStart = 20.0f;  ///< metres from the camera; fog takes the sky's colour
  float fogEnd = 90.0f;
  bool sunDisc = true;     ///< a soft glow in the sky where the light comes from
  float vignette = 0.22f;  ///< how much the picture darkens towards its corners, 0 none
};

/// The one directional light.
struct DirectionalLightData {
  glm::vec3 direction{-0.45f, -0.75f, -0.35f};  ///< where the light travels (normalised on use)
  glm::vec3 color{1.0f, 0.96f, 0.88f};          ///< sRGB
  float intensity = 1.0f;
  bool shadows = true;
  float shadowStrength = 0.8f;  ///< 1 is black shadows, 0 none
};

/// One mesh to draw with one material and its world matrix. The pointers must stay valid until
/// `DrawView` returns.
struct DrawItem {
  Mesh* mesh = nullptr;
  const Material* material = nullptr;
  glm::mat4 model{1.0f};
};

/// One camera's picture: the camera, what it sees, and where on the output it goes.
struct ViewRequest {
  CameraView camera;
  glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};  ///< x, y, width, height as fractions, from the bottom-left
  bool clearWithSky = true;                    ///< false: draws over what earlier views drew
  RenderEnvironment environment;
  std::optional<DirectionalLightData> light;  ///< none: ambient light only
  std::vector<DrawItem> items;
  std::vector<ParticleVertex> particles;      ///< blended over what is behind them
  std::vector<ParticleVertex> glowParticles;  ///< added to what is behind them (sparks, flashes)
};

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int views = 0;
};

/// The forward renderer: a shadow pass for the directional light, the lit opaque pass, the sky,
/// blended surfaces and particles, drawn into a scene buffer at the quality level's resolution
/// scale and multisampling, then resolved into the output buffer at full size. The interface draws
/// into the output buffer after the views (`BindOutput`), and the output goes to the window
/// (`Present`) or is read back (`ReadOutput`). Render thread only, with the window's context current.
class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Compiles the shaders and makes the buffers every frame uses; an error with the driver's
  /// message when it refuses. BeginFrame does it when needed, so a run that never draws never
  /// pays for it.
  Result<void> Initialize();
  /// Whether the shaders and buffers exist under the current GL context.
  bool ready() const;
  void SetQuality(const QualityLevel& level) { _quality = level; }
  const QualityLevel& quality() const { return _quality; }

  /// Starts a frame of `outputSize` pixels: sets up first when not `ready`, sizes the output buffer
  /// and zeroes the statistics. False with the reason in `error` when the driver refuses the shaders
  /// or the buffers; nothing is drawn in such a frame.
  bool BeginFrame(glm::ivec2 outputSize, std::string* error = nullptr);
  /// Draws one camera's view into the output buffer.
  void DrawView(const ViewRequest& view);
  /// Binds the output buffer at full size with depth cleared and blending on, for the overlay.
  void BindOutput();
  /// Copies the output to the window's back buffer and swaps.
  void Present(Window& window);
  /// The output as RGBA rows from the top.
  std::vector<std::uint8_t> ReadOutput();
  /// Writes the output as a PNG; an error with the reason when it cannot.
  Result<void> SaveScreenshot(const std::filesystem::path& path);

  glm::ivec2 outputSize() const { return _output.size(); }
  const RenderStats& stats() const { return _stats; }

 private:
  struct Gpu;
  void DrawShadows(const ViewRequest& view, glm::mat4& lightViewProj);
  /// Draws lit items, batching equal mesh and material; `keepOrder` keeps the given order.
  void DrawItems(const ViewRequest& view, const std::vector<const DrawItem*>& items, bool keepOrder, bool shadows,
                 const glm::mat4& lightViewProj);
  void DrawSky(const ViewRequest& view);
  void DrawParticles(const ViewRequest& view);

  std::unique_ptr<Gpu> _gpu;
  QualityLevel _quality;
  RenderTarget _output;
  RenderTarget _scene;
  RenderTarget _resolve;
  RenderStats _stats;
  std::vector<DrawItem> _chosen;   // the view's items, small far ones with coarse meshes (ChooseDetail)
  float _shadowTexelWorld = 0.0f;  // metres one shadow texel covers this frame
  std::shared_ptr<Texture> _white;
  std::optional<std::pair<unsigned, std::string>> _setupFailure;  // the context's generation, and why
};

}  // namespace engine
