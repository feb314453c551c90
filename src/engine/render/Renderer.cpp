/*
 * Turns camera views into a finished picture in an output buffer, which is then shown in a window
 * or saved. BeginFrame comes first, since it builds the programs and sizes the render targets that
 * DrawView relies on. DrawView fills the shadow map if needed, draws solid items, sky, blended
 * items and particles into the scene buffer, and copies its rectangle into the output. The passes
 * share GL state and one instance array, so their order matters. BindOutput prepares the output
 * for the overlay, before Present or ReadOutput.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/render/detail/Batching.h"
#include "engine/render/detail/Culling.h"
#include "engine/render/detail/GlProgram.h"
#include "engine/render/detail/Screenshot.h"
#include "engine/render/shaders/Shaders.h"

namespace engine {
namespace {

// Approximates sRGB decoding with a 2.2 power, so 0.5 becomes about 0.22. Negative input is raised
// to 0 first, because pow is undefined for a negative base.
glm::vec3 ToLinear(glm::vec3 c) { return glm::pow(glm::max(c, glm::vec3(0.0f)), glm::vec3(2.2f)); }
glm::vec4 ToLinear(glm::vec4 c) { return {ToLinear(glm::vec3(c)), c.a}; }

/// Where the light travels, as a unit vector; straight down when it was given none.
glm::vec3 LightDirection(const DirectionalLightData& light) {
  // The threshold keeps a zero or nearly zero vector from being divided by its own length.
  const float length = glm::length(light.direction);
  return length > 1e-6f ? light.direction / length : glm::vec3(0, -1, 0);
}

}  // namespace

// The GL objects of one context, plus the CPU-side instance array that the shadow pass and
// DrawItems take turns refilling.
struct Renderer::Gpu {
  GlProgram lit;
  GlProgram depth;
  GlProgram sky;
  GlProgram particles;
  GlProgram post;
  unsigned emptyVao = 0;
  unsigned particleVao = 0;
  unsigned quadVbo = 0;
  unsigned instanceVbo = 0;
  unsigned meshInstanceVbo = 0;
  std::vector<Instance> instances;
  unsigned shadowFbo = 0;
  unsigned shadowTexture = 0;
  int shadowSize = 0;
  unsigned generation = 0;

  // Names from a lost or replaced context are not deleted, as they could belong to other objects
  // in the new one. After a failed Initialize the names are still 0, which GL's delete calls
  // ignore.
  ~Gpu() {
    if (!GlContext::Alive() || generation != GlContext::Generation()) return;
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteVertexArrays(1, &particleVao);
    glDeleteBuffers(1, &quadVbo);
    glDeleteBuffers(1, &instanceVbo);
    glDeleteBuffers(1, &meshInstanceVbo);
    if (shadowFbo != 0) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTexture != 0) glDeleteTextures(1, &shadowTexture);
  }

  // Replaces the whole buffer, so call it after MakeBatches has filled `instances` and before
  // BindInstances points into it.
  void UploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, meshInstanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                 GL_STREAM_DRAW);
  }

  /// Points the bound mesh's per-instance attributes at the batch starting at `first`.
  void BindInstances(std::size_t first) const {
    // glVertexAttribPointer records the buffer bound at the time of the call, so this binding has
    // to come first.
    glBindBuffer(GL_ARRAY_BUFFER, meshInstanceVbo);
    // The draw call gets only a count, so the batch's start goes into the attribute offsets: a
    // batch with `first` 10 begins 10 * sizeof(Instance) bytes in.
    const std::size_t base = first * sizeof(Instance);
    // A mat4 attribute takes four slots, one per column: 4 to 7 here, then 8 to 10 for the three
    // columns of the normal matrix. A divisor of 1 advances them once per instance instead of once
    // per vertex.
    for (GLuint c = 0; c < 4; ++c) {
      glEnableVertexAttribArray(4 + c);
      glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(base + offsetof(Instance, model) + c * sizeof(glm::vec4)));
      glVertexAttribDivisor(4 + c, 1);
    }
    for (GLuint c = 0; c < 3; ++c) {
      glEnableVertexAttribArray(8 + c);
      glVertexAttribPointer(8 + c, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(base + offsetof(Instance, normal) + c * sizeof(glm::vec3)));
      glVertexAttribDivisor(8 + c, 1);
    }
  }

  // Recreates the depth texture only when the size changes. The size must be above 0: `shadowSize`
  // starts at 0, so a request for 0 would return with nothing made. DrawView checks this before it
  // asks for shadows.
  void EnsureShadowMap(int size) {
    if (size == shadowSize) return;
    if (shadowFbo == 0) glGenFramebuffers(1, &shadowFbo);
    if (shadowTexture != 0) glDeleteTextures(1, &shadowTexture);
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling returns the result of a depth comparison instead of the depth itself, and the
    // linear filter can then smooth the shadow's edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    // There is no colour attachment, so colour drawing and reading are switched off for this
    // framebuffer.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    shadowSize = size;
  }
};

// DrawItems binds this white texture for materials that have none, so the shader's sampler always
// has one to read.
Renderer::Renderer() : _white(Texture::Solid(glm::vec4(1.0f))) {}
Renderer::~Renderer() = default;

// A new context changes the generation, which makes this false and has BeginFrame set everything
// up again.
bool Renderer::ready() const { return _gpu != nullptr && _gpu->generation == GlContext::Generation(); }

Result<void> Renderer::Initialize() {
  _gpu = std::make_unique<Gpu>();
  _gpu->generation = GlContext::Generation();
  // Lighting is computed in linear space and written gamma-encoded into plain RGBA8 buffers, so
  // the interface drawn on top blends in the familiar sRGB space. Half-built programs must not be
  // drawn with: without `_gpu` DrawView draws nothing.
  const std::pair<GlProgram*, std::pair<std::string_view, std::string_view>> programs[] = {
      {&_gpu->lit, {shaders::kLitVert, shaders::kLitFrag}},
      {&_gpu->depth, {shaders::kDepthVert, shaders::kDepthFrag}},
      {&_gpu->sky, {shaders::kSkyVert, shaders::kSkyFrag}},
      {&_gpu->particles, {shaders::kParticleVert, shaders::kParticleFrag}},
      {&_gpu->post, {shaders::kPostVert, shaders::kPostFrag}}};
  for (const auto& [program, sources] : programs) {
    if (Result<void> built = program->Build(sources.first, sources.second); !built) {
      _gpu.reset();
      return built;
    }
  }
  // Sampler uniforms keep their value in the program, so the texture unit is set once here;
  // DrawView binds the source picture to unit 0.
  _gpu->post.Use();
  _gpu->post.Set("uSource", 0);

  glGenVertexArrays(1, &_gpu->emptyVao);
  glGenVertexArrays(1, &_gpu->particleVao);
  glGenBuffers(1, &_gpu->quadVbo);
  glGenBuffers(1, &_gpu->instanceVbo);
  glGenBuffers(1, &_gpu->meshInstanceVbo);
  glBindVertexArray(_gpu->particleVao);
  // Two triangles forming a square from -1 to 1, shared by all particles; attribute 0 steps
  // through it per vertex.
  const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glBindBuffer(GL_ARRAY_BUFFER, _gpu->quadVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  // The vertex array remembers this buffer by name, so DrawParticles can refill it each time
  // without setting the attributes again.
  glBindBuffer(GL_ARRAY_BUFFER, _gpu->instanceVbo);
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), nullptr);
  glVertexAttribDivisor(3, 1);
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                        reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
  glVertexAttribDivisor(4, 1);
  glBindVertexArray(0);

  // These units must match DrawItems, which binds the material's texture to 0 and the shadow map
  // to 1.
  _gpu->lit.Use();
  _gpu->lit.Set("uAlbedo", 0);
  _gpu->lit.Set("uShadowMap", 1);
  return {};
}

bool Renderer::BeginFrame(glm::ivec2 outputSize, std::string* error) {
  _stats = {};
  if (!ready()) {
    // A driver that refused the shaders refuses them again: try once per context, not every frame.
    if (_setupFailure && _setupFailure->first == GlContext::Generation()) {
      if (error != nullptr) *error = _setupFailure->second;
      return false;
    }
    // A failure is stored with its generation, so a later context gets a fresh attempt.
    if (Result<void> set = Initialize(); !set) {
      _setupFailure.emplace(GlContext::Generation(), set.error());
      if (error != nullptr) *error = set.error();
      return false;
    }
  }
  // Fills in the reason and returns false, so that a failing step can return it directly.
  const auto refused = [&](const char* what, glm::ivec2 size) {
    if (error != nullptr) {
      *error = std::string("the driver refused the ") + what + " of " + std::to_string(size.x) + "x" +
               std::to_string(size.y) + " pixels";
    }
    return false;
  };
  if (!_output.Ensure(outputSize, 0)) return refused("output buffer", outputSize);
  // For a 1920x1080 output, a scale of 0.5 gives a 960x540 scene; anything below 0.25 counts as
  // 0.25. The lower bound of 1 pixel matters for tiny outputs, where 1 * 0.25 would round to 0.
  const float scale = std::clamp(_quality.resolutionScale, 0.25f, 2.0f);
  const glm::ivec2 sceneSize = glm::max(glm::ivec2(glm::round(glm::vec2(_output.size()) * scale)), glm::ivec2(1));
  // An anti-aliasing setting of 1 or less means 0 samples, and only then does the scene get a
  // colour texture of its own.
  if (!_scene.Ensure(sceneSize, _quality.antiAliasing > 1 ? _quality.antiAliasing : 0, true)) {
    return refused("scene buffer", sceneSize);
  }
  // The last pass reads the picture as a texture: multisampled scenes resolve into one first.
  if (_scene.samples() > 0 && !_resolve.Ensure(sceneSize, 0, true)) return refused("resolve buffer", sceneSize);
  _output.Bind();
  // The scissor rectangle limits glClear too, so it is switched off to blacken the whole output,
  // including parts that no view covers.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  return true;
}

// Fits an orthographic light box around the part of the camera's view that gets shadows, then
// draws the casters' depth into it. Needs `view.light` to be set and `_chosen` filled. Besides the
// matrix it hands back, it leaves `_shadowTexelWorld` and the shadow map for DrawItems.
void Renderer::DrawShadows(const ViewRequest& view, glm::mat4& lightViewProj) {
  const CameraView& cam = view.camera;
  const float reach = std::min(_quality.shadowDistance, cam.farPlane);
  // Half the view's height and width at distance 1. With a 90 degree field of view and an aspect
  // of 2, the corners at distance 10 lie 10 up or down and 20 to the side.
  const float tanY = std::tan(glm::radians(cam.fieldOfView) * 0.5f);
  const float tanX = tanY * cam.aspect();
  const glm::mat4 camWorld = glm::inverse(cam.view);
  std::array<glm::vec3, 8> corners{};
  int k = 0;
  // The near and far rectangles give eight corners. Depth is negated because the camera looks
  // along -Z in view space.
  for (float d : {cam.nearPlane, reach}) {
    for (float sx : {-1.0f, 1.0f}) {
      for (float sy : {-1.0f, 1.0f}) {
        corners[static_cast<std::size_t>(k++)] =
            glm::vec3(camWorld * glm::vec4(sx * d * tanX, sy * d * tanY, -d, 1.0f));
      }
    }
  }
  glm::vec3 centre(0.0f);
  for (const glm::vec3& c : corners) centre += c / 8.0f;
  // A sphere around the corners keeps its size when the camera turns, where a tight box would not.
  // Its radius is rounded up to quarters: 23.1 becomes 23.25.
  float radius = 0.0f;
  for (const glm::vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
  radius = std::ceil(radius * 4.0f) / 4.0f;  // steps, so the texel grid does not crawl as the camera turns

  const glm::vec3 dir = LightDirection(*view.light);
  // lookAt breaks down when the up vector is parallel to the view direction, so a nearly vertical
  // light uses Z instead.
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  constexpr float kBehind = 60.0f;  // casters between the light and the covered area still cast
  // With a radius of 20 the eye stands 80 from the centre and the depth range is 0 to 100: the
  // sphere fills 60 to 100, and the first 60 is left for casters in front of it.
  const glm::mat4 lightView = glm::lookAt(centre - dir * (radius + kBehind), centre, up);
  glm::mat4 lightProj = glm::ortho(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + kBehind);
  const int size = _quality.shadowResolution;
  // Moves the projection so that the world origin lands on a whole texel, which keeps shadow edges
  // from shimmering as the camera moves. An origin at texel 100.3 is shifted by -0.3 texels; clip
  // space spans 2 units over `size` texels, hence the factor 2 / size.
  glm::vec4 origin = lightProj * lightView * glm::vec4(0, 0, 0, 1);
  origin *= static_cast<float>(size) * 0.5f;
  const glm::vec2 snap = (glm::round(glm::vec2(origin)) - glm::vec2(origin)) * (2.0f / static_cast<float>(size));
  lightProj[3][0] += snap.x;
  lightProj[3][1] += snap.y;
  lightViewProj = lightProj * lightView;
  // With a radius of 20 and 2048 texels, one texel covers about 0.02 metres.
  _shadowTexelWorld = 2.0f * radius / static_cast<float>(size);

  _gpu->EnsureShadowMap(size);
  glBindFramebuffer(GL_FRAMEBUFFER, _gpu->shadowFbo);
  glViewport(0, 0, size, size);
  glDisable(GL_SCISSOR_TEST);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);  // planes and open shapes cast from both sides
  // Pushes the stored depth slightly away from the light, more so on steep slopes, so that lit
  // surfaces do not shadow themselves.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 3.0f);
  _gpu->depth.Use();
  _gpu->depth.Set("uLightViewProj", lightViewProj);
  const std::vector<Batch> batches = MakeBatches(ShadowCasters(_chosen, lightViewProj), false, false, _gpu->instances);
  _gpu->UploadInstances();
  for (const Batch& b : batches) {
    b.mesh->Bind();
    _gpu->BindInstances(b.first);
    b.mesh->Draw(b.count);
    ++_stats.drawCalls;
    _stats.triangles += b.mesh->triangleCount() * b.count;
  }
  // Left on, the offset would also shift the depths of the scene passes.
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// Serves both the solid and the blended pass; blending and depth writes are the caller's to set.
// With `shadows` true, DrawShadows must have run for this view, since its map, matrix and texel
// size are read here.
void Renderer::DrawItems(const ViewRequest& view, const std::vector<const DrawItem*>& items, bool keepOrder,
                         bool shadows, const glm::mat4& lightViewProj) {
  GlProgram& p = _gpu->lit;
  p.Use();
  p.Set("uViewProj", view.camera.viewProjection());
  p.Set("uCameraPos", view.camera.position);
  const RenderEnvironment& env = view.environment;
  p.Set("uAmbientSky", ToLinear(env.ambientSky) * env.ambientIntensity);
  p.Set("uAmbientGround", ToLinear(env.ambientGround) * env.ambientIntensity);
  p.Set("uSkyTop", ToLinear(env.skyTop));
  p.Set("uSkyHorizon", ToLinear(env.skyHorizon));
  p.Set("uSkyBottom", ToLinear(env.skyBottom));
  p.Set("uFogOn", env.fog ? 1 : 0);
  p.Set("uFogRange", glm::vec2(env.fogStart, env.fogEnd));
  if (view.light) {
    // The shader is given the direction towards the light, the opposite of the way the light
    // travels.
    const glm::vec3 toLight = -LightDirection(*view.light);
    p.Set("uLightDir", toLight);
    p.Set("uLightColor", ToLinear(view.light->color) * view.light->intensity);
    p.Set("uSunDir", toLight);
    p.Set("uSunColor", ToLinear(view.light->color) * view.light->intensity);
    p.Set("uShadowStrength", std::clamp(view.light->shadowStrength, 0.0f, 1.0f));
  } else {
    // Uniforms keep their values from earlier views, so the light colours and shadow strength are
    // zeroed explicitly.
    p.Set("uLightDir", glm::vec3(0, 1, 0));
    p.Set("uLightColor", glm::vec3(0.0f));
    p.Set("uSunColor", glm::vec3(0.0f));
    p.Set("uShadowStrength", 0.0f);
  }
  p.Set("uShadowOn", shadows ? 1 : 0);
  if (shadows) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _gpu->shadowTexture);
    p.Set("uLightViewProj", lightViewProj);
    // The size of one texel in texture coordinates, 1/2048 for a 2048 map; the normal offset below
    // is 1.2 texels in world units instead.
    p.Set("uShadowTexel", 1.0f / static_cast<float>(_gpu->shadowSize));
    p.Set("uNormalOffset", _shadowTexelWorld * 1.2f);
  }
  // Overwrites the instances of the previous pass, whose draw calls have already been issued.
  const std::vector<Batch> batches = MakeBatches(items, true, keepOrder, _gpu->instances);
  _gpu->UploadInstances();
  for (const Batch& b : batches) {
    const Material& m = *b.material;
    p.Set("uColor", ToLinear(m.color));
    p.Set("uTiling", m.tiling);
    p.Set("uSmoothness", std::clamp(m.smoothness, 0.0f, 1.0f));
    p.Set("uEmission", ToLinear(m.emission));
    p.Set("uUnlit", m.unlit ? 1 : 0);
    p.Set("uReceiveShadows", m.receiveShadows ? 1 : 0);
    (m.texture ? m.texture : _white)->Bind(0);
    // The mesh is bound first because BindInstances adds its attributes to whatever vertex array
    // is bound.
    b.mesh->Bind();
    _gpu->BindInstances(b.first);
    b.mesh->Draw(b.count);
    ++_stats.drawCalls;
    // A batch of 50 copies of a 12-triangle mesh counts as 600 triangles but one draw call.
    _stats.triangles += b.mesh->triangleCount() * b.count;
  }
}

// Runs after the solid items, so the depth test can skip sky pixels they already cover.
void Renderer::DrawSky(const ViewRequest& view) {
  GlProgram& p = _gpu->sky;
  p.Use();
  p.Set("uInverseViewProj", glm::inverse(view.camera.viewProjection()));
  const RenderEnvironment& env = view.environment;
  p.Set("uSkyTop", ToLinear(env.skyTop));
  p.Set("uSkyHorizon", ToLinear(env.skyHorizon));
  p.Set("uSkyBottom", ToLinear(env.skyBottom));
  const bool sun = view.light.has_value() && env.sunDisc;
  p.Set("uSunDir", sun ? -LightDirection(*view.light) : glm::vec3(0, 1, 0));
  p.Set("uSunColor", sun ? ToLinear(view.light->color) * view.light->intensity : glm::vec3(0.0f));
  p.Set("uSunDisc", sun ? 1.0f : 0.0f);
  // Empty pixels hold the cleared depth of 1.0. LEQUAL lets a triangle at exactly that depth pass,
  // where LESS would reject it.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glBindVertexArray(_gpu->emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++_stats.drawCalls;
  // The blended items and particles that follow rely on these defaults.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

void Renderer::DrawParticles(const ViewRequest& view) {
  if (view.particles.empty() && view.glowParticles.empty()) return;
  GlProgram& p = _gpu->particles;
  p.Use();
  p.Set("uView", view.camera.view);
  p.Set("uProjection", view.camera.projection);
  glBindVertexArray(_gpu->particleVao);
  glEnable(GL_BLEND);
  // Depth testing stays on, so solid objects hide particles, but particles write no depth and
  // cannot cut holes in each other.
  glDepthMask(GL_FALSE);
  auto draw = [&](const std::vector<ParticleVertex>& list) {
    glBindBuffer(GL_ARRAY_BUFFER, _gpu->instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(ParticleVertex)), list.data(),
                 GL_STREAM_DRAW);
    // Six corner vertices per particle, one instance for each list entry.
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(list.size()));
    ++_stats.drawCalls;
  };
  if (!view.particles.empty()) {
    // Far ones first: soft discs blend over each other in the right order.
    std::vector<ParticleVertex> sorted = view.particles;
    const glm::vec3 eye = view.camera.position;
    std::sort(sorted.begin(), sorted.end(), [&](const ParticleVertex& a, const ParticleVertex& b) {
      // Squared distances sort the same way as real ones and save the square root.
      return glm::dot(a.position - eye, a.position - eye) > glm::dot(b.position - eye, b.position - eye);
    });
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    draw(sorted);
  }
  // Glow adds its colour, scaled by its alpha, to what is there and leaves the stored alpha
  // untouched.
  if (!view.glowParticles.empty()) {
    // Light adds up in any order.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    draw(view.glowParticles);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Needs a successful BeginFrame in the same frame for its buffers, and may be called several
// times, once per camera. The shadow pass runs first because it changes the framebuffer and
// viewport, which are then set for the scene.
void Renderer::DrawView(const ViewRequest& view) {
  if (!_gpu) return;
  ++_stats.views;
  // Both the shadow pass and CullView read `_chosen`, so it is filled before either.
  ChooseDetail(view.items, view.camera, _chosen);
  // A shadow resolution of 0 must stop here, as DrawShadows divides by it.
  const bool shadows =
      view.light.has_value() && view.light->shadows && _quality.shadowResolution > 0 && _quality.shadowDistance > 0.0f;
  glm::mat4 lightViewProj(1.0f);
  if (shadows) DrawShadows(view, lightViewProj);

  const glm::ivec2 size = _scene.size();
  // Position and size in scene pixels: a right-half viewport (0.5, 0, 0.5, 1) in a 960x540 scene
  // gives (480, 0, 480, 540). Width and height never drop below 1.
  const glm::ivec4 rect(glm::round(view.viewport.x * static_cast<float>(size.x)),
                        glm::round(view.viewport.y * static_cast<float>(size.y)),
                        std::max(1.0f, glm::round(view.viewport.z * static_cast<float>(size.x))),
                        std::max(1.0f, glm::round(view.viewport.w * static_cast<float>(size.y))));
  glBindFramebuffer(GL_FRAMEBUFFER, _scene.framebuffer());
  glViewport(rect.x, rect.y, rect.z, rect.w);
  // The viewport does not limit glClear, so without the scissor this view would wipe the depth of
  // the whole scene buffer.
  glEnable(GL_SCISSOR_TEST);
  glScissor(rect.x, rect.y, rect.z, rect.w);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);

  VisibleItems seen = CullView(_chosen, view.camera.viewProjection());
  std::vector<const DrawItem*>& blended = seen.blended;
  DrawItems(view, seen.opaque, false, shadows, lightViewProj);
  if (view.clearWithSky) DrawSky(view);
  if (!blended.empty()) {
    // Blended surfaces go farthest first, measured from the camera to each item's origin, the
    // matrix's translation column. DrawItems gets `keepOrder` so that batching does not undo the
    // sort.
    const glm::vec3 eye = view.camera.position;
    std::sort(blended.begin(), blended.end(), [&](const DrawItem* a, const DrawItem* b) {
      const glm::vec3 pa(a->model[3]);
      const glm::vec3 pb(b->model[3]);
      return glm::dot(pa - eye, pa - eye) > glm::dot(pb - eye, pb - eye);
    });
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // A blended surface tests against solid depth but writes none, so it does not hide whatever is
    // drawn after it.
    glDepthMask(GL_FALSE);
    DrawItems(view, blended, true, shadows, lightViewProj);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glDisable(GL_CULL_FACE);
  DrawParticles(view);
  // Scissoring also cuts blits and draws, and this rectangle is in scene pixels, so it must be off
  // before the copies below.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);

  // Into the output: resolve the samples, scale to full size with a linear filter, framed by a
  // soft vignette.
  const glm::ivec2 out = _output.size();
  // Holds the two corners, not a position and size. Neighbouring views round their shared edge
  // alike: split at 0.3, an output 101 wide gives 0 to 30 and 30 to 101, with no gap.
  const glm::ivec4 outRect(glm::round(view.viewport.x * static_cast<float>(out.x)),
                           glm::round(view.viewport.y * static_cast<float>(out.y)),
                           glm::round((view.viewport.x + view.viewport.z) * static_cast<float>(out.x)),
                           glm::round((view.viewport.y + view.viewport.w) * static_cast<float>(out.y)));
  unsigned source = _scene.colourTexture();
  if (_scene.samples() > 0) {
    // A multisample resolve cannot scale, so source and destination rectangles are the same and
    // `_resolve` has the scene's size. Only this view's part is copied.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _scene.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolve.framebuffer());
    glBlitFramebuffer(rect.x, rect.y, rect.x + rect.z, rect.y + rect.w, rect.x, rect.y, rect.x + rect.z,
                      rect.y + rect.w, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    source = _resolve.colourTexture();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, _output.framebuffer());
  glViewport(outRect.x, outRect.y, outRect.z - outRect.x, outRect.w - outRect.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  GlProgram& post = _gpu->post;
  post.Use();
  // The view's part of the source as fractions: (480, 0, 480, 540) in a 960x540 scene becomes
  // (0.5, 0, 0.5, 1).
  post.Set("uSourceRect", glm::vec4(rect) / glm::vec4(size, size));
  post.Set("uVignette", std::clamp(view.environment.vignette, 0.0f, 1.0f));
  // The lower bound of 1 avoids dividing by zero when a very thin view rounds to no pixels in the
  // output.
  post.Set("uAspect", static_cast<float>(std::max(outRect.z - outRect.x, 1)) /
                          static_cast<float>(std::max(outRect.w - outRect.y, 1)));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, source);
  // GL core contexts need a vertex array bound even when the three vertices use no attributes.
  glBindVertexArray(_gpu->emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++_stats.drawCalls;
  glBindVertexArray(0);
  glEnable(GL_DEPTH_TEST);
  glViewport(0, 0, out.x, out.y);
}

// Call it after the last DrawView. The colour is kept, while depth and stencil start empty for the
// overlay's own masking.
void Renderer::BindOutput() {
  _output.Bind();
  glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha gets its own factors so that coverage builds up: 0.5 drawn over 0.5 gives 0.75, where
  // the colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Copies pixel for pixel when the window still has the output's size, and scales with a linear
// filter when the two differ.
void Renderer::Present(Window& window) {
  const glm::ivec2 size = window.size();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _output.framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, _output.size().x, _output.size().y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT,
                    size == _output.size() ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  window.SwapBuffers();
}

// The output is created with 0 samples, as ReadPixels requires. Before the first successful
// BeginFrame the result is empty.
std::vector<std::uint8_t> Renderer::ReadOutput() { return _output.ReadPixels(); }

Result<void> Renderer::SaveScreenshot(const std::filesystem::path& path) {
  return WritePng(path, _output.size(), ReadOutput());
}

}  // namespace engine
