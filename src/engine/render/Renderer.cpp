#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/GlProgram.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

// ---------------------------------------------------------------------------------------------
// Shaders. Lighting is computed in linear space and written gamma-encoded into plain RGBA8
// buffers, so the interface drawn on top blends in the familiar sRGB space.

constexpr const char* kSkyFunction = R"(
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyBottom;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunDisc;
vec3 SkyColor(vec3 dir, float sunAmount) {
  float y = dir.y;
  vec3 c;
  if (y >= 0.0) {
    c = mix(uSkyHorizon, uSkyTop, pow(smoothstep(0.0, 1.0, y), 0.55));
  } else {
    c = mix(uSkyHorizon, uSkyBottom, smoothstep(0.0, 0.22, -y));
  }
  float s = max(dot(dir, uSunDir), 0.0);
  c += uSunColor * sunAmount * (pow(s, 10.0) * 0.12 + pow(s, 90.0) * 0.35 + smoothstep(0.9993, 0.9997, s) * 1.4);
  return c;
}
)";

constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 4) in mat4 iModel;         // per instance: 4 .. 7
layout(location = 8) in mat3 iNormalMatrix;  // per instance: 8 .. 10
uniform mat4 uViewProj;
uniform vec2 uTiling;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = normalize(iNormalMatrix * aNormal);
  vUv = vec2(aUv.x, 1.0 - aUv.y) * uTiling;
  gl_Position = uViewProj * world;
}
)";

constexpr const char* kLitFragmentHead = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
out vec4 fragColor;
uniform vec4 uColor;          // linear
uniform sampler2D uAlbedo;    // sRGB texture, read as linear
uniform float uSmoothness;
uniform vec3 uEmission;       // linear
uniform int uUnlit;
uniform int uReceiveShadows;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;       // towards the light
uniform vec3 uLightColor;     // linear, times intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform int uFogOn;
uniform vec2 uFogRange;
uniform int uShadowOn;
uniform sampler2DShadow uShadowMap;
uniform mat4 uLightViewProj;
uniform float uShadowTexel;
uniform float uShadowStrength;
uniform float uNormalOffset;
)";

constexpr const char* kLitFragmentBody = R"(
float Shadow(vec3 n, float ndl) {
  vec3 p = vWorld + n * uNormalOffset * (1.5 - ndl);
  vec4 ls = uLightViewProj * vec4(p, 1.0);
  vec3 c = ls.xyz / ls.w * 0.5 + 0.5;
  if (c.z >= 1.0 || c.x <= 0.0 || c.y <= 0.0 || c.x >= 1.0 || c.y >= 1.0) return 1.0;
  float sum = 0.0;
  // 16 taps of hardware 2x2 comparisons: a soft 5x5 texel penumbra.
  for (float x = -1.5; x <= 1.5; x += 1.0) {
    for (float y = -1.5; y <= 1.5; y += 1.0) {
      sum += texture(uShadowMap, vec3(c.xy + vec2(x, y) * uShadowTexel, c.z - 0.0004));
    }
  }
  float lit = sum / 16.0;
  // Fade out towards the edge of the shadowed area instead of ending in a line.
  vec2 edge = min(c.xy, 1.0 - c.xy);
  float fade = smoothstep(0.0, 0.08, min(edge.x, edge.y));
  return mix(1.0, lit, fade);
}

// Bright sunlit surfaces roll off towards white instead of clipping flat.
vec3 Shoulder(vec3 x) {
  const float t = 0.72;
  vec3 over = max(x - t, 0.0);
  return min(x, vec3(t)) + (1.0 - t) * (1.0 - exp(-over / (1.0 - t)));
}

void main() {
  vec4 albedo = uColor * texture(uAlbedo, vUv);
  if (uUnlit == 1) {
    fragColor = vec4(pow(albedo.rgb, vec3(1.0 / 2.2)), albedo.a);
    return;
  }
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 toCamera = uCameraPos - vWorld;
  float distance = length(toCamera);
  vec3 v = toCamera / max(distance, 1e-5);
  float ndl = dot(n, uLightDir);
  // A slightly wrapped diffuse keeps the terminator soft, as toys under a softbox look.
  float diffuse = clamp((ndl + 0.2) / 1.2, 0.0, 1.0);
  diffuse *= diffuse * (3.0 - 2.0 * diffuse) * 0.35 + 0.65 * diffuse;
  float shadow = 1.0;
  if (uShadowOn == 1 && uReceiveShadows == 1) shadow = mix(1.0, Shadow(n, clamp(ndl, 0.0, 1.0)), uShadowStrength);
  shadow = min(shadow, mix(1.0, smoothstep(-0.05, 0.25, ndl), uShadowStrength));
  vec3 h = normalize(uLightDir + v);
  float power = exp2(2.0 + 9.0 * uSmoothness);
  float highlight = pow(max(dot(n, h), 0.0), power) * (power + 8.0) / 25.0 * 0.045 * uSmoothness;
  float hemi = n.y * 0.5 + 0.5;
  vec3 ambient = mix(uAmbientGround, uAmbientSky, hemi);
  float fresnel = pow(1.0 - max(dot(n, v), 0.0), 4.0);
  vec3 color = albedo.rgb * (ambient + uLightColor * diffuse * shadow)
             + uLightColor * highlight * shadow
             + uAmbientSky * fresnel * 0.18
             + uEmission;
  color = Shoulder(color);
  // Near surfaces skip the sky colour altogether (most of the picture, on a software rasteriser).
  if (uFogOn == 1 && distance > uFogRange.x) {
    float f = clamp((distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    f = f * f * (3.0 - 2.0 * f);
    color = mix(color, SkyColor(-v, 0.25), f);
  }
  fragColor = vec4(pow(max(color, vec3(0.0)), vec3(1.0 / 2.2)), albedo.a);
}
)";

constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProj;
layout(location = 4) in mat4 iModel;
void main() { gl_Position = uLightViewProj * iModel * vec4(aPosition, 1.0); }
)";

constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  // One triangle covering the screen, on the far plane.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragmentHead = R"(#version 330 core
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInverseViewProj;
)";

constexpr const char* kSkyFragmentBody = R"(
void main() {
  vec4 a = uInverseViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  vec3 c = SkyColor(dir, uSunDisc);
  fragColor = vec4(pow(c, vec3(1.0 / 2.2)), 1.0);
}
)";

constexpr const char* kPostVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The scene's picture into the output: scaled with a linear filter, framed by a soft vignette.
constexpr const char* kPostFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uSource;
uniform vec4 uSourceRect;  // the view's part of the source, in texture coordinates
uniform float uVignette;
uniform float uAspect;
void main() {
  vec3 c = texture(uSource, uSourceRect.xy + vUv * uSourceRect.zw).rgb;
  vec2 d = (vUv - 0.5) * vec2(uAspect, 1.0) / length(vec2(uAspect, 1.0)) * 2.0;
  c *= 1.0 - uVignette * smoothstep(0.45, 1.05, length(d));
  fragColor = vec4(c, 1.0);
}
)";

constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 3) in vec4 aPositionSize;
layout(location = 4) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec4 eye = uView * vec4(aPositionSize.xyz, 1.0);
  eye.xy += aCorner * aPositionSize.w * 0.5;
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uProjection * eye;
}
)";

constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r = length(vCorner);
  float a = 1.0 - smoothstep(0.55, 1.0, r);
  if (a <= 0.0) discard;
  // A brighter core reads as a glowing spark rather than a flat disc.
  vec3 c = mix(vColor.rgb, vec3(1.0), (1.0 - smoothstep(0.0, 0.45, r)) * 0.35);
  fragColor = vec4(c, vColor.a * a);
}
)";

glm::vec3 ToLinear(glm::vec3 c) { return glm::pow(glm::max(c, glm::vec3(0.0f)), glm::vec3(2.2f)); }
glm::vec4 ToLinear(glm::vec4 c) { return {ToLinear(glm::vec3(c)), c.a}; }

struct Plane {
  glm::vec3 n;
  float d;
};
std::array<Plane, 6> FrustumPlanes(const glm::mat4& m) {
  std::array<Plane, 6> planes{};
  const glm::vec4 rows[4] = {{m[0][0], m[1][0], m[2][0], m[3][0]},
                             {m[0][1], m[1][1], m[2][1], m[3][1]},
                             {m[0][2], m[1][2], m[2][2], m[3][2]},
                             {m[0][3], m[1][3], m[2][3], m[3][3]}};
  const glm::vec4 p[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                          rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
  for (int i = 0; i < 6; ++i) {
    const float len = glm::length(glm::vec3(p[i]));
    planes[i] = {glm::vec3(p[i]) / len, p[i].w / len};
  }
  return planes;
}

/// The world-space bounding sphere of a mesh under a matrix.
glm::vec4 WorldSphere(const Mesh& mesh, const glm::mat4& model) {
  const glm::vec3 centre = (mesh.data().boundsMin + mesh.data().boundsMax) * 0.5f;
  const float radius = glm::length(mesh.data().boundsMax - centre);
  const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                glm::length(glm::vec3(model[2]))});
  return {glm::vec3(model * glm::vec4(centre, 1.0f)), radius * scale};
}

/// Where the light travels, as a unit vector; straight down when it was given none.
glm::vec3 LightDirection(const DirectionalLightData& light) {
  const float length = glm::length(light.direction);
  return length > 1e-6f ? light.direction / length : glm::vec3(0, -1, 0);
}

bool Visible(const std::array<Plane, 6>& planes, glm::vec4 sphere) {
  for (const Plane& p : planes) {
    if (glm::dot(p.n, glm::vec3(sphere)) + p.d < -sphere.w) return false;
  }
  return true;
}

/// Per-instance data of one drawn mesh: its world matrix and the matrix for its normals.
struct Instance {
  glm::mat4 model;
  glm::mat3 normal;
};

/// Items that share a mesh and a material are drawn with one instanced call.
struct Batch {
  Mesh* mesh;
  const Material* material;
  std::size_t first;
  int count;
};

/// Groups `items` (kept in their order when `keepOrder`, as blended surfaces need) into batches
/// and fills `instances` in batch order.
std::vector<Batch> MakeBatches(const std::vector<const DrawItem*>& items, bool byMaterial, bool keepOrder,
                               std::vector<Instance>& instances) {
  std::vector<const DrawItem*> order = items;
  if (!keepOrder) {
    std::stable_sort(order.begin(), order.end(), [byMaterial](const DrawItem* a, const DrawItem* b) {
      if (byMaterial && a->material != b->material) return std::less<>()(a->material, b->material);
      return std::less<>()(a->mesh, b->mesh);
    });
  }
  std::vector<Batch> batches;
  instances.clear();
  for (const DrawItem* item : order) {
    const bool joins = !batches.empty() && batches.back().mesh == item->mesh &&
                       (!byMaterial || batches.back().material == item->material);
    if (joins) {
      ++batches.back().count;
    } else {
      batches.push_back({item->mesh, item->material, instances.size(), 1});
    }
    instances.push_back({item->model, glm::inverseTranspose(glm::mat3(item->model))});
  }
  return batches;
}

}  // namespace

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

  void UploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, meshInstanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                 GL_STREAM_DRAW);
  }

  /// Points the bound mesh's per-instance attributes at the batch starting at `first`.
  void BindInstances(std::size_t first) const {
    glBindBuffer(GL_ARRAY_BUFFER, meshInstanceVbo);
    const std::size_t base = first * sizeof(Instance);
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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    shadowSize = size;
  }
};

Renderer::Renderer() : _white(Texture::Solid(glm::vec4(1.0f))) {}
Renderer::~Renderer() = default;

bool Renderer::ready() const { return _gpu != nullptr && _gpu->generation == GlContext::Generation(); }

bool Renderer::Initialize(std::string* error) {
  _gpu = std::make_unique<Gpu>();
  _gpu->generation = GlContext::Generation();
  const std::string litFragment = std::string(kLitFragmentHead) + kSkyFunction + kLitFragmentBody;
  const std::string skyFragment = std::string(kSkyFragmentHead) + kSkyFunction + kSkyFragmentBody;
  // Half-built programs must not be drawn with: without `_gpu` DrawView draws nothing.
  if (!_gpu->lit.Build(kLitVertex, litFragment, error) || !_gpu->depth.Build(kDepthVertex, kDepthFragment, error) ||
      !_gpu->sky.Build(kSkyVertex, skyFragment, error) ||
      !_gpu->particles.Build(kParticleVertex, kParticleFragment, error) ||
      !_gpu->post.Build(kPostVertex, kPostFragment, error)) {
    _gpu.reset();
    return false;
  }
  _gpu->post.Use();
  _gpu->post.Set("uSource", 0);

  glGenVertexArrays(1, &_gpu->emptyVao);
  glGenVertexArrays(1, &_gpu->particleVao);
  glGenBuffers(1, &_gpu->quadVbo);
  glGenBuffers(1, &_gpu->instanceVbo);
  glGenBuffers(1, &_gpu->meshInstanceVbo);
  glBindVertexArray(_gpu->particleVao);
  const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glBindBuffer(GL_ARRAY_BUFFER, _gpu->quadVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, _gpu->instanceVbo);
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), nullptr);
  glVertexAttribDivisor(3, 1);
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                        reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
  glVertexAttribDivisor(4, 1);
  glBindVertexArray(0);

  _gpu->lit.Use();
  _gpu->lit.Set("uAlbedo", 0);
  _gpu->lit.Set("uShadowMap", 1);
  return true;
}

bool Renderer::BeginFrame(glm::ivec2 outputSize, std::string* error) {
  _stats = {};
  if (!ready()) {
    // A driver that refused the shaders refuses them again: try once per context, not every frame.
    if (_setupFailure && _setupFailure->first == GlContext::Generation()) {
      if (error != nullptr) *error = _setupFailure->second;
      return false;
    }
    std::string why;
    if (!Initialize(&why)) {
      _setupFailure.emplace(GlContext::Generation(), why);
      if (error != nullptr) *error = why;
      return false;
    }
  }
  const auto refused = [&](const char* what, glm::ivec2 size) {
    if (error != nullptr) {
      *error = std::string("the driver refused the ") + what + " of " + std::to_string(size.x) + "x" +
               std::to_string(size.y) + " pixels";
    }
    return false;
  };
  if (!_output.Ensure(outputSize, 0)) return refused("output buffer", outputSize);
  const float scale = std::clamp(_quality.resolutionScale, 0.25f, 2.0f);
  const glm::ivec2 sceneSize = glm::max(glm::ivec2(glm::round(glm::vec2(_output.size()) * scale)), glm::ivec2(1));
  if (!_scene.Ensure(sceneSize, _quality.antiAliasing > 1 ? _quality.antiAliasing : 0, true)) {
    return refused("scene buffer", sceneSize);
  }
  // The last pass reads the picture as a texture: multisampled scenes resolve into one first.
  if (_scene.samples() > 0 && !_resolve.Ensure(sceneSize, 0, true)) return refused("resolve buffer", sceneSize);
  _output.Bind();
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  return true;
}

void Renderer::DrawShadows(const ViewRequest& view, glm::mat4& lightViewProj) {
  const CameraView& cam = view.camera;
  const float reach = std::min(_quality.shadowDistance, cam.farPlane);
  const float tanY = std::tan(glm::radians(cam.fieldOfView) * 0.5f);
  const float tanX = tanY * cam.aspect();
  const glm::mat4 camWorld = glm::inverse(cam.view);
  std::array<glm::vec3, 8> corners{};
  int k = 0;
  for (float d : {cam.nearPlane, reach}) {
    for (float sx : {-1.0f, 1.0f}) {
      for (float sy : {-1.0f, 1.0f}) {
        corners[static_cast<std::size_t>(k++)] = glm::vec3(camWorld * glm::vec4(sx * d * tanX, sy * d * tanY, -d, 1.0f));
      }
    }
  }
  glm::vec3 centre(0.0f);
  for (const glm::vec3& c : corners) centre += c / 8.0f;
  float radius = 0.0f;
  for (const glm::vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
  radius = std::ceil(radius * 4.0f) / 4.0f;  // steps, so the texel grid does not crawl as the camera turns

  const glm::vec3 dir = LightDirection(*view.light);
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  constexpr float kBehind = 60.0f;  // casters between the light and the covered area still cast
  const glm::mat4 lightView = glm::lookAt(centre - dir * (radius + kBehind), centre, up);
  glm::mat4 lightProj = glm::ortho(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + kBehind);
  const int size = _quality.shadowResolution;
  glm::vec4 origin = lightProj * lightView * glm::vec4(0, 0, 0, 1);
  origin *= static_cast<float>(size) * 0.5f;
  const glm::vec2 snap = (glm::round(glm::vec2(origin)) - glm::vec2(origin)) * (2.0f / static_cast<float>(size));
  lightProj[3][0] += snap.x;
  lightProj[3][1] += snap.y;
  lightViewProj = lightProj * lightView;
  _shadowTexelWorld = 2.0f * radius / static_cast<float>(size);

  _gpu->EnsureShadowMap(size);
  glBindFramebuffer(GL_FRAMEBUFFER, _gpu->shadowFbo);
  glViewport(0, 0, size, size);
  glDisable(GL_SCISSOR_TEST);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);  // planes and open shapes cast from both sides
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 3.0f);
  _gpu->depth.Use();
  _gpu->depth.Set("uLightViewProj", lightViewProj);
  const auto planes = FrustumPlanes(lightViewProj);
  std::vector<const DrawItem*> casters;
  for (const DrawItem& item : _chosen) {
    if (!item.material->castShadows || item.material->unlit || item.material->color.a < 0.5f) continue;
    if (Visible(planes, WorldSphere(*item.mesh, item.model))) casters.push_back(&item);
  }
  const std::vector<Batch> batches = MakeBatches(casters, false, false, _gpu->instances);
  _gpu->UploadInstances();
  for (const Batch& b : batches) {
    b.mesh->Bind();
    _gpu->BindInstances(b.first);
    b.mesh->Draw(b.count);
    ++_stats.drawCalls;
    _stats.triangles += b.mesh->triangleCount() * b.count;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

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
    const glm::vec3 toLight = -LightDirection(*view.light);
    p.Set("uLightDir", toLight);
    p.Set("uLightColor", ToLinear(view.light->color) * view.light->intensity);
    p.Set("uSunDir", toLight);
    p.Set("uSunColor", ToLinear(view.light->color) * view.light->intensity);
    p.Set("uShadowStrength", std::clamp(view.light->shadowStrength, 0.0f, 1.0f));
  } else {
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
    p.Set("uShadowTexel", 1.0f / static_cast<float>(_gpu->shadowSize));
    p.Set("uNormalOffset", _shadowTexelWorld * 1.2f);
  }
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
    b.mesh->Bind();
    _gpu->BindInstances(b.first);
    b.mesh->Draw(b.count);
    ++_stats.drawCalls;
    _stats.triangles += b.mesh->triangleCount() * b.count;
  }
}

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
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glBindVertexArray(_gpu->emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++_stats.drawCalls;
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
  glDepthMask(GL_FALSE);
  auto draw = [&](const std::vector<ParticleVertex>& list) {
    glBindBuffer(GL_ARRAY_BUFFER, _gpu->instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(ParticleVertex)), list.data(),
                 GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(list.size()));
    ++_stats.drawCalls;
  };
  if (!view.particles.empty()) {
    // Far ones first: soft discs blend over each other in the right order.
    std::vector<ParticleVertex> sorted = view.particles;
    const glm::vec3 eye = view.camera.position;
    std::sort(sorted.begin(), sorted.end(), [&](const ParticleVertex& a, const ParticleVertex& b) {
      return glm::dot(a.position - eye, a.position - eye) > glm::dot(b.position - eye, b.position - eye);
    });
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    draw(sorted);
  }
  if (!view.glowParticles.empty()) {
    // Light adds up in any order.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    draw(view.glowParticles);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void Renderer::ChooseDetail(const ViewRequest& view) {
  _chosen.clear();
  const float pixelsPerUnitAtOne =
      static_cast<float>(view.camera.screenSize.y) * 0.5f / std::tan(glm::radians(view.camera.fieldOfView) * 0.5f);
  const glm::vec3 forward = view.camera.forward();
  for (const DrawItem& item : view.items) {
    if (item.mesh == nullptr || item.material == nullptr) continue;
    DrawItem chosen = item;
    if (Mesh* coarse = item.mesh->lowDetail()) {
      const glm::vec4 sphere = WorldSphere(*item.mesh, item.model);
      const float depth = glm::dot(glm::vec3(sphere) - view.camera.position, forward);
      const float across = depth > 1e-3f ? 2.0f * sphere.w * pixelsPerUnitAtOne / depth : 1e9f;
      if (across < item.mesh->lowDetailBelow()) chosen.mesh = coarse;
    }
    _chosen.push_back(chosen);
  }
}

void Renderer::DrawView(const ViewRequest& view) {
  if (!_gpu) return;
  ++_stats.views;
  ChooseDetail(view);
  const bool shadows = view.light.has_value() && view.light->shadows && _quality.shadowResolution > 0 &&
                       _quality.shadowDistance > 0.0f;
  glm::mat4 lightViewProj(1.0f);
  if (shadows) DrawShadows(view, lightViewProj);

  const glm::ivec2 size = _scene.size();
  const glm::ivec4 rect(glm::round(view.viewport.x * static_cast<float>(size.x)),
                        glm::round(view.viewport.y * static_cast<float>(size.y)),
                        std::max(1.0f, glm::round(view.viewport.z * static_cast<float>(size.x))),
                        std::max(1.0f, glm::round(view.viewport.w * static_cast<float>(size.y))));
  glBindFramebuffer(GL_FRAMEBUFFER, _scene.framebuffer());
  glViewport(rect.x, rect.y, rect.z, rect.w);
  glEnable(GL_SCISSOR_TEST);
  glScissor(rect.x, rect.y, rect.z, rect.w);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);

  const auto planes = FrustumPlanes(view.camera.viewProjection());
  std::vector<const DrawItem*> opaque;
  std::vector<const DrawItem*> blended;
  for (const DrawItem& item : _chosen) {
    if (!Visible(planes, WorldSphere(*item.mesh, item.model))) continue;
    (item.material->color.a < 0.999f ? blended : opaque).push_back(&item);
  }
  DrawItems(view, opaque, false, shadows, lightViewProj);
  if (view.clearWithSky) DrawSky(view);
  if (!blended.empty()) {
    const glm::vec3 eye = view.camera.position;
    std::sort(blended.begin(), blended.end(), [&](const DrawItem* a, const DrawItem* b) {
      const glm::vec3 pa(a->model[3]);
      const glm::vec3 pb(b->model[3]);
      return glm::dot(pa - eye, pa - eye) > glm::dot(pb - eye, pb - eye);
    });
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawItems(view, blended, true, shadows, lightViewProj);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glDisable(GL_CULL_FACE);
  DrawParticles(view);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);

  // Into the output: resolve the samples, scale to full size.
  const glm::ivec2 out = _output.size();
  const glm::ivec4 outRect(glm::round(view.viewport.x * static_cast<float>(out.x)),
                           glm::round(view.viewport.y * static_cast<float>(out.y)),
                           glm::round((view.viewport.x + view.viewport.z) * static_cast<float>(out.x)),
                           glm::round((view.viewport.y + view.viewport.w) * static_cast<float>(out.y)));
  unsigned source = _scene.colourTexture();
  if (_scene.samples() > 0) {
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
  post.Set("uSourceRect", glm::vec4(rect) / glm::vec4(size, size));
  post.Set("uVignette", std::clamp(view.environment.vignette, 0.0f, 1.0f));
  post.Set("uAspect", static_cast<float>(std::max(outRect.z - outRect.x, 1)) /
                          static_cast<float>(std::max(outRect.w - outRect.y, 1)));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, source);
  glBindVertexArray(_gpu->emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++_stats.drawCalls;
  glBindVertexArray(0);
  glEnable(GL_DEPTH_TEST);
  glViewport(0, 0, out.x, out.y);
}

void Renderer::BindOutput() {
  _output.Bind();
  glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void Renderer::Present(Window& window) {
  const glm::ivec2 size = window.size();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _output.framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, _output.size().x, _output.size().y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT,
                    size == _output.size() ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  window.SwapBuffers();
}

std::vector<std::uint8_t> Renderer::ReadOutput() { return _output.ReadPixels(); }

bool Renderer::SaveScreenshot(const std::filesystem::path& path, std::string* error) {
  return WritePng(path, _output.size(), ReadOutput(), error);
}

}  // namespace engine
