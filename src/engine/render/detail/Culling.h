#pragma once

#include <array>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/CameraView.h"
#include "engine/render/Renderer.h"

namespace engine {

class Mesh;

/// A plane as its unit normal and offset: points `p` with dot(n, p) + d >= 0 are on its inner side.
struct Plane {
  glm::vec3 n{0.0f};
  float d = 0.0f;
};
using Frustum = std::array<Plane, 6>;

/// The six planes (left, right, bottom, top, near, far) bounding what `viewProjection` shows.
Frustum FrustumPlanes(const glm::mat4& viewProjection);

/// The world-space bounding sphere (centre, radius) of a mesh under a matrix: its local bounds'
/// sphere, grown by the matrix's largest axis scale.
glm::vec4 WorldSphere(const Mesh& mesh, const glm::mat4& model);

/// Whether any part of `sphere` can be inside the frustum. Conservative: a sphere beyond a corner
/// of it may count as visible.
bool Visible(const Frustum& planes, glm::vec4 sphere);

/// `items` with a mesh and a material, each with its mesh's coarse version where the mesh covers
/// fewer pixels across on `camera`'s screen than the mesh asks for. Into `chosen`, cleared first.
void ChooseDetail(const std::vector<DrawItem>& items, const CameraView& camera, std::vector<DrawItem>& chosen);

/// What casts into a shadow map seen through `lightViewProjection`: shadow-casting, lit, mostly
/// opaque items whose bounds reach the map. In the order of `items`.
std::vector<const DrawItem*> ShadowCasters(const std::vector<DrawItem>& items, const glm::mat4& lightViewProjection);

/// The items a camera sees, split into the opaque ones and the blended ones (alpha below one), each
/// in the order of `items`.
struct VisibleItems {
  std::vector<const DrawItem*> opaque;
  std::vector<const DrawItem*> blended;
};
VisibleItems CullView(const std::vector<DrawItem>& items, const glm::mat4& viewProjection);

}  // namespace engine
