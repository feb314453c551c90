#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
};

/// Triangle geometry on the CPU: counter-clockwise front faces, unit normals, UVs in [0, 1].
/// The shapes are centred on the origin with their long axis on +Y (the plane faces +Y), so a
/// shape's local bounds match the colliders of the same name and size. Safe to build on any thread.
struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  glm::vec3 boundsMin{0.0f};
  glm::vec3 boundsMax{0.0f};

  void ComputeBounds();

  static MeshData Box(glm::vec3 size = glm::vec3(1.0f));
  static MeshData Sphere(float radius = 0.5f, int segments = 28, int rings = 14);
  /// `height` is the whole length, caps included (at least 2 × radius).
  static MeshData Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int capRings = 8);
  static MeshData Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 32);
  /// Lies in the XZ plane facing +Y.
  static MeshData Plane(float width = 10.0f, float depth = 10.0f, int subdivisions = 1);
  /// Base at −height/2, tip at +height/2.
  static MeshData Cone(float radius = 0.5f, float height = 1.0f, int segments = 32);
};

}  // namespace engine
