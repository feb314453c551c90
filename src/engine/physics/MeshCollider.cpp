#include "engine/physics/MeshCollider.h"

#include "engine/core/Fields.h"

namespace engine {

void MeshCollider::Reflect(Fields& f) {
  Collider::Reflect(f);
  f("vertices", vertices)("triangles", triangles);
}

ShapeSettings MeshCollider::Shape(glm::vec3 scale) const {
  auto mesh = std::make_shared<TriangleMeshData>();
  mesh->vertices.reserve(vertices.size());
  for (glm::vec3 v : vertices) mesh->vertices.push_back((v + center) * scale);
  mesh->indices.reserve(triangles.size());
  // A negative index turns into a huge one, which the world refuses with a warning.
  for (int i : triangles) mesh->indices.push_back(static_cast<std::uint32_t>(i));
  return ShapeSettings::Mesh(std::move(mesh));
}

}  // namespace engine
