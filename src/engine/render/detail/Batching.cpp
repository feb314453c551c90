/*
 * Groups draw items into runs that one instanced call can draw. A copy of the item pointers,
 * sorted unless the order must hold, is walked once: an item either lengthens the last batch or
 * starts a new one, and its instance is appended either way, so the batch ranges cover the
 * instance list without gaps.
 */
#include "engine/render/detail/Batching.h"

#include <algorithm>
#include <functional>

#include <glm/gtc/matrix_inverse.hpp>

namespace engine {

std::vector<Batch> MakeBatches(const std::vector<const DrawItem*>& items, bool byMaterial, bool keepOrder,
                               std::vector<Instance>& instances) {
  std::vector<const DrawItem*> order = items;
  if (!keepOrder) {
    std::stable_sort(order.begin(), order.end(), [byMaterial](const DrawItem* a, const DrawItem* b) {
      if (byMaterial && a->material != b->material) return std::less<>()(a->material, b->material);
      return std::less<>()(a->mesh, b->mesh);
    });
  }
  std::vector<Batch> batches;
  instances.clear();
  for (const DrawItem* item : order) {
    // Only the last batch is compared, so with `keepOrder` the meshes A, B, A give three batches.
    const bool joins = !batches.empty() && batches.back().mesh == item->mesh &&
                       (!byMaterial || batches.back().material == item->material);
    if (joins) {
      ++batches.back().count;
    } else {
      batches.push_back({item->mesh, item->material, instances.size(), 1});
    }
    instances.push_back({item->model, glm::inverseTranspose(glm::mat3(item->model))});
  }
  return batches;
}

}  // namespace engine
