// The shapes of BulletWorld's bodies: checking what BodySettings asks for and building Bullet's
// shapes and compounds from it.

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/detail/BulletWorldInternal.h"

namespace engine::bullet {

namespace {

// Weights for the shared centre of mass in BuildCompound. A capsule's height includes its caps, so
// with radius 0.5 and height 2 the cylinder part is 1 long and the two caps add one full sphere.
float Volume(const ShapeSettings& s) {
  constexpr float kPi = 3.14159265f;
  switch (s.kind) {
    case ShapeKind::Box:
      return 8.0f * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
    case ShapeKind::Sphere:
      return 4.0f / 3.0f * kPi * s.radius * s.radius * s.radius;
    case ShapeKind::Capsule:
      return kPi * s.radius * s.radius * (s.height - 2.0f * s.radius) +
             4.0f / 3.0f * kPi * s.radius * s.radius * s.radius;
    case ShapeKind::TriangleMesh:
      return 0.0f;
  }
  return 0.0f;
}

// Radius of the largest sphere inside the shape.
float InnerRadius(const ShapeSettings& s) {
  switch (s.kind) {
    case ShapeKind::Box:
      return std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
    case ShapeKind::Sphere:
    case ShapeKind::Capsule:
      return s.radius;
    case ShapeKind::TriangleMesh:
      return 0.0f;
  }
  return 0.0f;
}

// Clamps sizes Bullet cannot work with; the caller warns once per body.
ShapeSettings Sanitised(ShapeSettings s, bool& warned) {
  constexpr float kMin = 0.001f;
  auto fix = [&](float& v) {
    // Written as a negation so that NaN is replaced too. Each size is checked whatever the shape's
    // kind.
    if (!(v >= kMin)) {
      v = kMin;
      warned = true;
    }
  };
  fix(s.halfExtents.x);
  fix(s.halfExtents.y);
  fix(s.halfExtents.z);
  fix(s.radius);
  // Must follow the radius fix. A capsule of radius 0.5 and height 0.8 is raised to 1.0, a plain
  // sphere, so MakeShape never gets a negative cylinder length. Shortfalls within 1e-4 are taken
  // as rounding and raise no warning.
  if (!(s.height >= 2.0f * s.radius)) {
    if (s.kind == ShapeKind::Capsule && s.height < 2.0f * s.radius - 1e-4f) warned = true;
    s.height = 2.0f * s.radius;
  }
  if (s.axis < 0 || s.axis > 2) {
    s.axis = 1;
    warned = true;
  }
  s.rotation = glm::normalize(s.rotation);
  return s;
}

// Bullet reads vertices straight through these indices, so one past the end would read outside the
// array.
bool ValidTriangles(const ShapeSettings& s) {
  return s.mesh && !s.mesh->indices.empty() && s.mesh->indices.size() % 3 == 0 &&
         std::all_of(s.mesh->indices.begin(), s.mesh->indices.end(),
                     [&](std::uint32_t i) { return i < s.mesh->vertices.size(); });
}

}  // namespace

// Takes the motion separately because a trigger has already been turned into a kinematic body by
// then. Unusable shapes are dropped one by one, so the result may be empty and the caller has to
// check.
std::vector<ShapeSettings> UsableShapes(const BodySettings& settings, BodyMotion motion, bool& warned) {
  std::vector<ShapeSettings> shapes;
  for (const ShapeSettings& s : settings.shapes) {
    if (s.kind == ShapeKind::TriangleMesh) {
      if (!ValidTriangles(s)) {
        Log::Warning("Physics mesh shape with missing or out-of-range triangles was left out");
        continue;
      }
      // Counts the shapes asked for, not those kept: with a mesh and a box, the mesh is left out
      // and the box stays.
      if (settings.shapes.size() > 1 || motion != BodyMotion::Static || settings.isTrigger) {
        Log::Warning("A triangle mesh shape must be the only shape of a static body; it was left out");
        continue;
      }
    }
    shapes.push_back(Sanitised(s, warned));
  }
  return shapes;
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeSettings& s,
                                            std::vector<std::shared_ptr<const void>>& keepAlive) {
  switch (s.kind) {
    case ShapeKind::Box: {
      auto box = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
      // 0.04 is Bullet's default margin. A thin box gets less: a smallest half extent of 0.05
      // gives 0.01, so the margin stays a small part of the box.
      box->setMargin(std::min(0.04f, 0.2f * InnerRadius(s)));
      return box;
    }
    case ShapeKind::Sphere:
      return std::make_unique<btSphereShape>(s.radius);
    case ShapeKind::Capsule: {
      // Bullet's capsule height leaves out the caps: height 2 with radius 0.5 passes 1.
      const float cylinder = s.height - 2.0f * s.radius;
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, cylinder);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, cylinder);
      return std::make_unique<btCapsuleShape>(s.radius, cylinder);
    }
    case ShapeKind::TriangleMesh: {
      auto array = std::make_shared<btTriangleIndexVertexArray>();
      // Bullet doesn't copy the triangles; this only describes where the mesh's own arrays lie and
      // how far apart their entries are.
      btIndexedMesh part;
      part.m_numTriangles = static_cast<int>(s.mesh->indices.size() / 3);
      part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(s.mesh->indices.data());
      part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
      part.m_numVertices = static_cast<int>(s.mesh->vertices.size());
      part.m_vertexBase = reinterpret_cast<const unsigned char*>(s.mesh->vertices.data());
      part.m_vertexStride = sizeof(glm::vec3);
      part.m_indexType = PHY_INTEGER;
      part.m_vertexType = PHY_FLOAT;
      array->addIndexedMesh(part, PHY_INTEGER);
      // The shape points at the array and the array points into the mesh, so both must live as
      // long as the shape does.
      keepAlive.push_back(s.mesh);
      keepAlive.push_back(array);
      return std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
    }
  }
  return nullptr;
}

// Needs at least one shape, as it reads the first straight away.
BodyShape BuildCompound(const std::vector<ShapeSettings>& shapes, std::vector<std::shared_ptr<const void>>& keepAlive) {
  BodyShape out;
  out.ccdRadius = InnerRadius(shapes.front());
  // A single shape needs no compound: its centre and rotation become the body's offset, and the
  // body's frame is the shape's own.
  if (shapes.size() == 1) {
    out.shape = MakeShape(shapes.front(), keepAlive);
    out.comOffset = ToBt(shapes.front().center, shapes.front().rotation);
    return out;
  }
  glm::vec3 com(0.0f);
  float total = 0.0f;
  for (const ShapeSettings& s : shapes) {
    // The floor keeps the total above zero for the division below.
    const float v = std::max(Volume(s), 1e-9f);
    // Volume-weighted mean: volume 1 at x = 0 and volume 3 at x = 4 put the centre at x = 3.
    com += s.center * v;
    total += v;
    out.ccdRadius = std::min(out.ccdRadius, InnerRadius(s));
  }
  com /= total;
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(shapes.size()));
  for (const ShapeSettings& s : shapes) {
    out.children.push_back(MakeShape(s, keepAlive));
    // Bullet takes a body's origin as its centre of mass, so children are placed relative to it:
    // in that example at -3 and 1. The compound keeps a raw pointer, hence the children list as
    // owner. Adding them in the order of the settings makes Bullet's child index the shape index.
    compound->addChildShape(ToBt(s.center - com, s.rotation), out.children.back().get());
  }
  out.shape = std::move(compound);
  out.comOffset = btTransform(btQuaternion::getIdentity(), ToBt(com));
  return out;
}

}  // namespace engine::bullet
