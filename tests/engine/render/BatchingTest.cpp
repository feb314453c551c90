/*
 * Checks how draw items are grouped into batches and in which order their instances are laid out.
 * A Scene owns the meshes, materials and items; MakeBatches takes pointers to the items and fills
 * the instance list, and a batch names a range in that list by first index and count. Each item's
 * x position is its number, so the instance order can be read back from the matrices.
 */
#include "engine/render/detail/Batching.h"

#include <array>
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
namespace {

// Meshes and materials in arrays, so their addresses (the batch keys) rise with the index.
struct Scene {
  std::array<Mesh, 2> meshes{Mesh(MeshData::Box()), Mesh(MeshData::Sphere(0.5f, 8, 4))};
  std::array<Material, 2> materials{};
  std::vector<DrawItem> items;

  // Item i stands at x = i, so the instance list shows which item went where.
  void Add(std::size_t mesh, std::size_t material) {
    const float x = static_cast<float>(items.size());
    // The item points into this Scene's own arrays, so the Scene must stay where it is once items
    // are added.
    items.push_back({&meshes[mesh], &materials[material], glm::translate(glm::mat4(1.0f), {x, 0, 0})});
  }
  std::vector<const DrawItem*> all() const {
    std::vector<const DrawItem*> out;
    // These pointers go stale when `items` grows, so the list is taken after the last Add.
    for (const DrawItem& item : items) out.push_back(&item);
    return out;
  }
};

struct Expected {
  std::size_t mesh;
  std::size_t material;
  std::size_t first;
  int count;
};

void ExpectBatches(const Scene& scene, const std::vector<Batch>& batches, const std::vector<Expected>& expected) {
  // Fatal, because the loop below indexes both lists with the same counter.
  ASSERT_EQ(batches.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(batches[i].mesh, &scene.meshes[expected[i].mesh]) << "batch " << i;
    EXPECT_EQ(batches[i].material, &scene.materials[expected[i].material]) << "batch " << i;
    EXPECT_EQ(batches[i].first, expected[i].first) << "batch " << i;
    EXPECT_EQ(batches[i].count, expected[i].count) << "batch " << i;
  }
}

// The x of each instance: which item each instance slot holds.
std::vector<float> InstanceOrder(const std::vector<Instance>& instances) {
  std::vector<float> xs;
  // The fourth column of the matrix holds the translation.
  for (const Instance& instance : instances) xs.push_back(instance.model[3].x);
  return xs;
}

// The items are, as mesh and material: 0 (1,1), 1 (0,1), 2 (1,0), 3 (0,0), 4 (1,1), 5 (0,0).
void AddMixed(Scene& scene) {
  scene.Add(1, 1);
  scene.Add(0, 1);
  scene.Add(1, 0);
  scene.Add(0, 0);
  scene.Add(1, 1);
  scene.Add(0, 0);
}

TEST(Batching, ByMaterialSortsByMaterialThenMeshKeepingArrivalOrderWithinAKey) {
  Scene scene;
  AddMixed(scene);
  std::vector<Instance> instances;
  // The first flag makes the material part of the key, the second keeps the arrival order instead
  // of sorting.
  const std::vector<Batch> batches = MakeBatches(scene.all(), true, false, instances);
  // Material 0 comes first with items 3 and 5 on mesh 0, then item 2 on mesh 1; material 1 follows
  // with item 1, then items 0 and 4. Each batch starts where the one before ends: 0, 2, 3, 4.
  ExpectBatches(scene, batches, {{0, 0, 0, 2}, {1, 0, 2, 1}, {0, 1, 3, 1}, {1, 1, 4, 2}});
  EXPECT_EQ(InstanceOrder(instances), (std::vector<float>{3, 5, 2, 1, 0, 4}));
}

TEST(Batching, ByMeshAloneJoinsEveryMaterialOfAMesh) {
  Scene scene;
  AddMixed(scene);
  std::vector<Instance> instances;
  const std::vector<Batch> batches = MakeBatches(scene.all(), false, false, instances);
  // A batch keeps the material of its first item; shadow maps draw without one.
  ExpectBatches(scene, batches, {{0, 1, 0, 3}, {1, 1, 3, 3}});
  EXPECT_EQ(InstanceOrder(instances), (std::vector<float>{1, 3, 5, 0, 2, 4}));
}

TEST(Batching, KeptOrderJoinsOnlyNeighbours) {
  Scene scene;
  scene.Add(0, 0);
  scene.Add(0, 0);
  scene.Add(1, 0);
  scene.Add(0, 0);
  scene.Add(0, 1);
  std::vector<Instance> instances = {Instance{}};  // left from an earlier pass: cleared
  const std::vector<Batch> batches = MakeBatches(scene.all(), true, true, instances);
  // Item 3 has the same key as items 0 and 1, but item 2 stands between them, so it starts a batch
  // of its own.
  ExpectBatches(scene, batches, {{0, 0, 0, 2}, {1, 0, 2, 1}, {0, 0, 3, 1}, {0, 1, 4, 1}});
  EXPECT_EQ(InstanceOrder(instances), (std::vector<float>{0, 1, 2, 3, 4}));
}

TEST(Batching, InstancesCarryTheModelAndItsNormalMatrix) {
  Scene scene;
  Mesh& box = scene.meshes[0];
  // The uneven scale matters: for a pure rotation the normal matrix equals the model's upper part,
  // and a plain copy would pass.
  const glm::mat4 model = glm::scale(glm::rotate(glm::mat4(1.0f), 0.7f, {0, 1, 0}), {2, 1, 0.5f});
  scene.items.push_back({&box, &scene.materials[0], model});
  std::vector<Instance> instances;
  (void)MakeBatches(scene.all(), true, false, instances);
  ASSERT_EQ(instances.size(), 1u);
  // The model is copied and must match exactly, while the normal matrix is calculated and is
  // compared with a small tolerance.
  EXPECT_EQ(instances[0].model, model);
  const glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) EXPECT_FLOAT_EQ(instances[0].normal[c][r], normal[c][r]);
  }
}

}  // namespace
}  // namespace engine
