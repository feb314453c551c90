#pragma once

#include <cstddef>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "engine/render/Renderer.h"

namespace engine {

class Mesh;
struct Material;

/// Per-instance data of one drawn mesh: its world matrix and the matrix for its normals. The
/// renderer uploads these as they are, so the layout is the vertex attributes' layout.
struct Instance {
  glm::mat4 model;
  glm::mat3 normal;
};

/// Items that share a mesh (and, when batching by material, a material) are drawn with one
/// instanced call: `count` instances from `first` in the instance list.
struct Batch {
  Mesh* mesh;
  const Material* material;
  std::size_t first;
  int count;
};

/// Groups `items` into batches and fills `instances` in batch order. Unless `keepOrder` (as blended
/// surfaces need), items are stably sorted by material (when `byMaterial`) and then mesh address, so
/// equal keys keep the order they came in and the draw order stays the same from frame to frame.
std::vector<Batch> MakeBatches(const std::vector<const DrawItem*>& items, bool byMaterial, bool keepOrder,
                               std::vector<Instance>& instances);

}  // namespace engine
