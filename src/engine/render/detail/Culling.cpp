/*
 * Decides which items are drawn and with which mesh, by testing bounding spheres against the
 * planes of a view-projection matrix. `ChooseDetail` drops items that lack a mesh or a material;
 * `ShadowCasters` and `CullView` dereference both unchecked, so their input must already be
 * filtered that way. Those two return pointers into the list they are given, which must stay alive
 * and unchanged in size while the results are used.
 */
#include "engine/render/detail/Culling.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

Frustum FrustumPlanes(const glm::mat4& m) {
  Frustum planes{};
  // glm indexes by column first, so each row is gathered across the four columns. A point is right
  // of the left plane when clip x >= -w, which is row 3 plus row 0 dotted with the point.
  const glm::vec4 rows[4] = {{m[0][0], m[1][0], m[2][0], m[3][0]},
                             {m[0][1], m[1][1], m[2][1], m[3][1]},
                             {m[0][2], m[1][2], m[2][2], m[3][2]},
                             {m[0][3], m[1][3], m[2][3], m[3][3]}};
  const glm::vec4 p[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                          rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
  for (std::size_t i = 0; i < planes.size(); ++i) {
    // Dividing by the normal's length turns the plane equation into a world distance, which
    // `Visible` compares with a radius.
    const float len = glm::length(glm::vec3(p[i]));
    planes[i] = {glm::vec3(p[i]) / len, p[i].w / len};
  }
  return planes;
}

glm::vec4 WorldSphere(const Mesh& mesh, const glm::mat4& model) {
  const glm::vec3 centre = (mesh.data().boundsMin + mesh.data().boundsMax) * 0.5f;
  const float radius = glm::length(mesh.data().boundsMax - centre);
  // Scales of 1, 3 and 2 along the axes triple the radius, so the sphere still encloses a mesh
  // stretched along one axis.
  const float scale =
      std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
  return {glm::vec3(model * glm::vec4(centre, 1.0f)), radius * scale};
}

bool Visible(const Frustum& planes, glm::vec4 sphere) {
  for (const Plane& p : planes) {
    if (glm::dot(p.n, glm::vec3(sphere)) + p.d < -sphere.w) return false;
  }
  return true;
}

void ChooseDetail(const std::vector<DrawItem>& items, const CameraView& camera, std::vector<DrawItem>& chosen) {
  chosen.clear();
  // Pixels one unit covers at depth 1: a screen 720 high with a 90 degree field of view gives 360
  // / tan(45) = 360.
  const float pixelsPerUnitAtOne =
      static_cast<float>(camera.screenSize.y) * 0.5f / std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  const glm::vec3 forward = camera.forward();
  for (const DrawItem& item : items) {
    if (item.mesh == nullptr || item.material == nullptr) continue;
    DrawItem pick = item;
    if (Mesh* coarse = item.mesh->lowDetail()) {
      const glm::vec4 sphere = WorldSphere(*item.mesh, item.model);
      const float depth = glm::dot(glm::vec3(sphere) - camera.position, forward);
      // With 360 from above, a radius of 1 at depth 10 is 72 pixels across. A centre beside or
      // behind the camera counts as huge, which keeps the full mesh and avoids dividing by zero.
      const float across = depth > 1e-3f ? 2.0f * sphere.w * pixelsPerUnitAtOne / depth : 1e9f;
      if (across < item.mesh->lowDetailBelow()) pick.mesh = coarse;
    }
    chosen.push_back(pick);
  }
}

std::vector<const DrawItem*> ShadowCasters(const std::vector<DrawItem>& items, const glm::mat4& lightViewProjection) {
  const Frustum planes = FrustumPlanes(lightViewProjection);
  std::vector<const DrawItem*> casters;
  for (const DrawItem& item : items) {
    if (!item.material->castShadows || item.material->unlit || item.material->color.a < 0.5f) continue;
    if (Visible(planes, WorldSphere(*item.mesh, item.model))) casters.push_back(&item);
  }
  return casters;
}

VisibleItems CullView(const std::vector<DrawItem>& items, const glm::mat4& viewProjection) {
  const Frustum planes = FrustumPlanes(viewProjection);
  VisibleItems seen;
  for (const DrawItem& item : items) {
    if (!Visible(planes, WorldSphere(*item.mesh, item.model))) continue;
    (item.material->color.a < 0.999f ? seen.blended : seen.opaque).push_back(&item);
  }
  return seen;
}

}  // namespace engine
