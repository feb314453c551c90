/*
 * Checks the built-in shape builders and the lookup of shared meshes by name. One parameterised
 * test runs over a table of shapes: it builds each one, compares its bounds with the expected
 * corners, then walks the vertices and the triangles to see that normals, texture coordinates and
 * winding agree. Closed shapes must also have their faces pointing away from the origin.
 */
#include "engine/render/MeshData.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/render/Mesh.h"
#include "support/CaseNames.h"

namespace engine {
namespace {

struct ShapeCase {
  std::string name;
  std::function<MeshData()> build;
  glm::vec3 expectedMin;
  glm::vec3 expectedMax;
  bool closed;  // every face points away from the centre
};

class MeshShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MeshShapes, BoundsNormalsAndWindingAgree) {
  const ShapeCase& c = GetParam();
  const MeshData m = c.build();
  ASSERT_FALSE(m.indices.empty());
  // Whole triangles only: the loop below reads i + 1 and i + 2 without a further check.
  ASSERT_EQ(m.indices.size() % 3, 0u);
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(m.boundsMin[axis], c.expectedMin[axis], 1e-4f) << c.name << " axis " << axis;
    EXPECT_NEAR(m.boundsMax[axis], c.expectedMax[axis], 1e-4f) << c.name << " axis " << axis;
  }
  for (const Vertex& v : m.vertices) {
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << c.name;
    EXPECT_GE(v.uv.x, 0.0f);
    EXPECT_LE(v.uv.x, 1.0f);
    EXPECT_GE(v.uv.y, 0.0f);
    EXPECT_LE(v.uv.y, 1.0f);
  }
  int facingOut = 0;
  int triangles = 0;
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    ASSERT_LT(m.indices[i + 2], m.vertices.size());
    const Vertex& a = m.vertices[m.indices[i]];
    const Vertex& b = m.vertices[m.indices[i + 1]];
    const Vertex& d = m.vertices[m.indices[i + 2]];
    // The cross product points out of the side from which a, b, d run counter-clockwise, and its
    // length is twice the triangle's area.
    const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
    // A triangle with almost no area has no usable direction, so it is left out of both the
    // winding check and the count.
    if (glm::length(face) < 1e-9f) continue;
    ++triangles;
    // Counter-clockwise front faces: the geometric normal agrees with the vertex normals.
    EXPECT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0.0f) << c.name << " triangle " << i / 3;
    const glm::vec3 centroid = (a.position + b.position + d.position) / 3.0f;
    // The closed shapes are centred on the origin, so the centroid itself serves as the outward
    // direction. The flat plane lies at y = 0, where this product is 0, which is why it is not
    // marked closed.
    if (glm::dot(face, centroid) > 0.0f) ++facingOut;
  }
  if (c.closed) {
    EXPECT_EQ(facingOut, triangles) << c.name;
  }
}

// Sizes are full extents, so a box of {2, 1, 4} reaches ±1, ±0.5 and ±2. A capsule's height
// includes its caps: 3.0 gives ±1.5, while 0.2 is less than the two radii together and leaves a
// sphere of ±0.5.
INSTANTIATE_TEST_SUITE_P(
    Builders, MeshShapes,
    ::testing::Values(
        ShapeCase{"box",
                  [] {
                    return MeshData::Box({2, 1, 4});
                  },
                  {-1, -0.5f, -2},
                  {1, 0.5f, 2},
                  true},
        ShapeCase{"sphere", [] { return MeshData::Sphere(0.5f); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
        ShapeCase{
            "capsule", [] { return MeshData::Capsule(0.5f, 3.0f); }, {-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}, true},
        ShapeCase{"short capsule is a sphere",
                  [] { return MeshData::Capsule(0.5f, 0.2f); },
                  {-0.5f, -0.5f, -0.5f},
                  {0.5f, 0.5f, 0.5f},
                  true},
        ShapeCase{"cylinder", [] { return MeshData::Cylinder(1.0f, 2.0f); }, {-1, -1, -1}, {1, 1, 1}, true},
        ShapeCase{"plane", [] { return MeshData::Plane(10, 6, 3); }, {-5, 0, -3}, {5, 0, 3}, false},
        ShapeCase{"cone", [] { return MeshData::Cone(0.5f, 1.0f); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true}),
    testing_support::ByName{});

TEST(MeshPrimitive, KnownNamesAreSharedAndUnknownIsNull) {
  for (const char* name : {"box", "sphere", "capsule", "cylinder", "plane", "cone"}) {
    auto a = Mesh::Primitive(name);
    ASSERT_NE(a, nullptr) << name;
    // Compares pointers, not contents: a second lookup must return the very same mesh.
    EXPECT_EQ(a, Mesh::Primitive(name)) << name;
  }
  EXPECT_EQ(Mesh::Primitive("teapot"), nullptr);
}

}  // namespace
}  // namespace engine
