#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace game {

/// An image anywhere in the interface that shows the chosen skin's picture, refreshed each time
/// it is enabled and whenever the menu chooses a skin. A skin without a picture leaves the image's
/// own picture in place.
class SetCurrentSkinImage : public engine::Behaviour {
  TUMBLE_COMPONENT(SetCurrentSkinImage)

 public:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  /// Shows the current skin's picture again (every enabled one; the menu calls it on a choice).
  static void RefreshAll();

 private:
  void Refresh();
  engine::Ref<engine::Image> _image;
  engine::Asset<engine::Sprite> _ownSprite;
};

}  // namespace game
