/*
 * Builds triangle meshes for basic shapes. Round ones describe a profile of rings that Lathe
 * sweeps around +Y, with Disc closing flat ends, while the box and the plane are laid out from
 * quads directly. The helpers append to the mesh and number their indices from its current vertex
 * count, so pieces can be combined in one mesh. They leave the bounds alone, so a builder calls
 * ComputeBounds last.
 */
#include "engine/render/MeshData.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

constexpr float kTau = glm::two_pi<float>();

std::uint32_t Add(MeshData& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
  m.vertices.push_back({p, n, uv});
  return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

void Quad(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  // a b c d counter-clockwise seen from the front
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

/// A surface of revolution around +Y from a profile of (radius, y, normal) rings, bottom to top.
struct Ring {
  // Zero marks a pole, where Lathe emits one triangle per segment instead of two.
  float radius;
  float y;
  glm::vec2 normal;  // (outward, up)
  float v;
};
// Adds segments + 1 vertices per ring and joins each ring to the next. The rings have to run from
// bottom to top, or the faces would turn inwards.
void Lathe(MeshData& m, const std::vector<Ring>& rings, int segments) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (const Ring& r : rings) {
    // The last column repeats the first one's position with u = 1 instead of 0; sharing the
    // vertices would squeeze the whole texture backwards into the closing segment.
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const float a = u * kTau;
      // Angle 0 faces +Z, growing towards +X, so the UV seam sits at the back (−Z... +Z front).
      const float sx = std::sin(a);
      const float cz = std::cos(a);
      const glm::vec3 n = glm::normalize(glm::vec3(sx * r.normal.x, r.normal.y, cz * r.normal.x));
      Add(m, {sx * r.radius, r.y, cz * r.radius}, n, {u, r.v});
    }
  }
  // With 4 segments the stride is 5, so segment 2 of ring 1 joins a = 7, b = 8, c = 13 and d = 12,
  // counted from base.
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  // Written as i + 1 < size because size - 1 would wrap around for an empty profile.
  for (std::uint32_t i = 0; i + 1 < rings.size(); ++i) {
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      const std::uint32_t a = base + i * stride + s;
      const std::uint32_t b = a + 1;
      const std::uint32_t c = a + stride + 1;
      const std::uint32_t d = a + stride;
      // At a bottom pole a and b share one position, so the triangle a b c would have no area and
      // only a c d is kept. At a top pole c and d coincide, which leaves a b d.
      if (rings[i].radius <= 0.0f) {
        m.indices.insert(m.indices.end(), {a, c, d});
      } else if (rings[i + 1].radius <= 0.0f) {
        m.indices.insert(m.indices.end(), {a, b, d});
      } else {
        Quad(m, a, b, c, d);
      }
    }
  }
}

// The rim gets its own vertices with the flat normal, so the edge towards a Lathe side stays sharp
// in the lighting. The UVs map the disc to the circle inscribed in the texture.
void Disc(MeshData& m, float radius, float y, bool up, int segments) {
  const glm::vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
  const std::uint32_t centre = Add(m, {0.0f, y, 0.0f}, n, {0.5f, 0.5f});
  const auto first = static_cast<std::uint32_t>(m.vertices.size());
  for (int s = 0; s <= segments; ++s) {
    const float a = static_cast<float>(s) / static_cast<float>(segments) * kTau;
    const float sx = std::sin(a);
    const float cz = std::cos(a);
    Add(m, {sx * radius, y, cz * radius}, n, {0.5f + 0.5f * sx, 0.5f + 0.5f * cz});
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
    // The rim runs from +Z towards +X, which is counter-clockwise seen from above; a disc facing
    // down needs the reverse order.
    if (up) {
      m.indices.insert(m.indices.end(), {centre, first + s, first + s + 1});
    } else {
      m.indices.insert(m.indices.end(), {centre, first + s + 1, first + s});
    }
  }
}

}  // namespace

void MeshData::ComputeBounds() {
  if (vertices.empty()) {
    boundsMin = boundsMax = glm::vec3(0.0f);
    return;
  }
  // Starting from a real vertex rather than zero keeps the origin out of the bounds of a mesh that
  // does not contain it.
  boundsMin = boundsMax = vertices.front().position;
  for (const Vertex& v : vertices) {
    boundsMin = glm::min(boundsMin, v.position);
    boundsMax = glm::max(boundsMax, v.position);
  }
}

MeshData MeshData::Box(glm::vec3 size) {
  MeshData m;
  const glm::vec3 h = size * 0.5f;
  struct Face {
    glm::vec3 n, u, v;
  };
  // In every row u × v equals n, which is what makes the corner order below counter-clockwise from
  // outside.
  const Face faces[] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  };
  for (const Face& f : faces) {
    // The products are per component: for size (2, 4, 6) the +X face has its centre at (1, 0, 0),
    // du = (0, 0, -3) and dv = (0, 2, 0). Faces share no vertices, because each needs its own
    // normal.
    const glm::vec3 c = f.n * h;
    const glm::vec3 du = f.u * h;
    const glm::vec3 dv = f.v * h;
    const std::uint32_t a = Add(m, c - du - dv, f.n, {0, 0});
    const std::uint32_t b = Add(m, c + du - dv, f.n, {1, 0});
    const std::uint32_t cc = Add(m, c + du + dv, f.n, {1, 1});
    const std::uint32_t d = Add(m, c - du + dv, f.n, {0, 1});
    Quad(m, a, b, cc, d);
  }
  m.ComputeBounds();
  return m;
}

MeshData MeshData::Sphere(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  std::vector<Ring> profile;
  for (int i = 0; i <= rings; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rings);
    const float phi = -glm::half_pi<float>() + t * glm::pi<float>();
    // The cosine of a rounded ±π/2 need not be exactly zero, so the end radii are set outright for
    // Lathe to recognise the poles.
    const float r = i == 0 || i == rings ? 0.0f : std::cos(phi) * radius;
    profile.push_back({r, std::sin(phi) * radius, {std::cos(phi), std::sin(phi)}, t});
  }
  MeshData m;
  Lathe(m, profile, segments);
  m.ComputeBounds();
  return m;
}

MeshData MeshData::Capsule(float radius, float height, int segments, int capRings) {
  segments = std::max(segments, 3);
  capRings = std::max(capRings, 2);
  // Half the length of the straight wall: 0.5 for radius 0.5 and height 2. A height below two
  // radii gives 0, and the shape becomes a sphere.
  const float half = std::max(height * 0.5f - radius, 0.0f);
  const float total = 2.0f * (half + radius);
  std::vector<Ring> profile;
  // v follows height rather than angle: with the default sizes the lower cap ends at y = -0.5,
  // which gives v = 0.25.
  auto add = [&](float phi, float centreY) {
    const float y = centreY + std::sin(phi) * radius;
    profile.push_back({std::cos(phi) * radius, y, {std::cos(phi), std::sin(phi)}, (y + half + radius) / total});
  };
  for (int i = 0; i <= capRings; ++i) {
    add(-glm::half_pi<float>() + glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(capRings), -half);
  }
  // Both caps include their equator, and the band Lathe puts between those two rings is the
  // straight wall.
  for (int i = 0; i <= capRings; ++i) {
    add(glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(capRings), half);
  }
  profile.front().radius = 0.0f;
  profile.back().radius = 0.0f;
  MeshData m;
  Lathe(m, profile, segments);
  m.ComputeBounds();
  return m;
}

MeshData MeshData::Cylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  const float h = height * 0.5f;
  MeshData m;
  Lathe(m, {{radius, -h, {1, 0}, 0.0f}, {radius, h, {1, 0}, 1.0f}}, segments);
  Disc(m, radius, h, true, segments);
  Disc(m, radius, -h, false, segments);
  m.ComputeBounds();
  return m;
}

MeshData MeshData::Plane(float width, float depth, int subdivisions) {
  subdivisions = std::max(subdivisions, 1);
  MeshData m;
  const int n = subdivisions + 1;
  for (int z = 0; z < n; ++z) {
    for (int x = 0; x < n; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(subdivisions);
      const float v = static_cast<float>(z) / static_cast<float>(subdivisions);
      // Rows run from +Z to −Z as v grows, so the quads below face +Y.
      Add(m, {(u - 0.5f) * width, 0.0f, (0.5f - v) * depth}, {0, 1, 0}, {u, v});
    }
  }
  for (int z = 0; z < subdivisions; ++z) {
    for (int x = 0; x < subdivisions; ++x) {
      // With 2 subdivisions n is 3, so cell x = 1, z = 1 starts at vertex 4 and uses 4, 5, 8 and
      // 7.
      const auto a = static_cast<std::uint32_t>(z * n + x);
      Quad(m, a, a + 1, a + 1 + static_cast<std::uint32_t>(n), a + static_cast<std::uint32_t>(n));
    }
  }
  m.ComputeBounds();
  return m;
}

MeshData MeshData::Cone(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  const float h = height * 0.5f;
  const float slant = std::sqrt(radius * radius + height * height);
  // Perpendicular to the sloping side: radius 3 and height 4 give a slant of 5 and the normal
  // (0.8, 0.6).
  const glm::vec2 n = slant > 0.0f ? glm::vec2(height / slant, radius / slant) : glm::vec2(1, 0);
  MeshData m;
  // The tip is a ring of radius zero, so each segment keeps its own normal there.
  Lathe(m, {{radius, -h, n, 0.0f}, {0.0f, h, n, 1.0f}}, segments);
  Disc(m, radius, -h, false, segments);
  m.ComputeBounds();
  return m;
}

}  // namespace engine
