#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

enum class ShapeKind { Box, Sphere, Capsule, TriangleMesh };

/// Triangles of static level geometry: three indices per triangle into `vertices`.
struct TriangleMeshData {
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;
};

/// One collision shape of a body, in world units (any object scale already applied), placed by
/// `center` and `rotation` relative to the body owner's origin.
struct ShapeSettings {
  ShapeKind kind = ShapeKind::Box;
  glm::vec3 halfExtents{0.5f};  ///< Box
  float radius = 0.5f;          ///< Sphere, Capsule
  float height = 2.0f;          ///< Capsule: end to end, caps included (at least 2 × radius)
  int axis = 1;                 ///< Capsule: 0 = X, 1 = Y, 2 = Z
  glm::vec3 center{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  /// TriangleMesh only, and only on static bodies: shared so that copies of level pieces do not
  /// duplicate their triangles.
  std::shared_ptr<const TriangleMeshData> mesh;

  static ShapeSettings Box(glm::vec3 halfExtents, glm::vec3 center = glm::vec3(0.0f)) {
    ShapeSettings s;
    s.kind = ShapeKind::Box;
    s.halfExtents = halfExtents;
    s.center = center;
    return s;
  }
  static ShapeSettings Sphere(float radius, glm::vec3 center = glm::vec3(0.0f)) {
    ShapeSettings s;
    s.kind = ShapeKind::Sphere;
    s.radius = radius;
    s.center = center;
    return s;
  }
  static ShapeSettings Capsule(float radius, float height, int axis = 1, glm::vec3 center = glm::vec3(0.0f)) {
    ShapeSettings s;
    s.kind = ShapeKind::Capsule;
    s.radius = radius;
    s.height = height;
    s.axis = axis;
    s.center = center;
    return s;
  }
  static ShapeSettings Mesh(std::shared_ptr<const TriangleMeshData> mesh) {
    ShapeSettings s;
    s.kind = ShapeKind::TriangleMesh;
    s.mesh = std::move(mesh);
    return s;
  }
};

}  // namespace engine
