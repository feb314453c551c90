/*
 * Keeps interface images in step with the chosen skin. Each image joins a shared list in Awake and
 * leaves it in OnDestroy; RefreshAll walks that list, while OnEnable refreshes a single image.
 */
#include "game/menu/SetCurrentSkinImage.h"

#include <algorithm>
#include <vector>

#include "engine/core/ClassWide.h"
#include "engine/core/GameObject.h"
#include "game/data/DataManager.h"

namespace game {
namespace {

struct Images {
  std::vector<engine::Ref<SetCurrentSkinImage>> awake;
};
engine::ClassWide<Images> g_images;

}  // namespace

void SetCurrentSkinImage::Awake() {
  _image = gameObject().GetComponent<engine::Image>();
  // Taken before any Refresh overwrites the sprite, since this is the fallback for a skin without
  // a picture.
  if (_image) _ownSprite = _image->sprite;
  g_images.awake.emplace_back(this);
}

void SetCurrentSkinImage::OnDestroy() {
  std::erase_if(g_images.awake,
                [this](const engine::Ref<SetCurrentSkinImage>& image) { return !image || image.get() == this; });
}

void SetCurrentSkinImage::OnEnable() { Refresh(); }

void SetCurrentSkinImage::Refresh() {
  const DataManager* data = DataManager::Instance();
  if (!_image || !data) return;
  const engine::Asset<SkinSO> skin = data->CurrentSkinSO();
  _image->sprite = skin && skin->sprite ? skin->sprite : _ownSprite;
}

void SetCurrentSkinImage::RefreshAll() {
  for (const auto& image : g_images.awake) {
    // Inactive images are skipped; they catch up in OnEnable.
    if (image && image->gameObject().activeInHierarchy()) image->Refresh();
  }
}

}  // namespace game
