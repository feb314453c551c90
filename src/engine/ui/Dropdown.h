#pragma once

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Event.h"
#include "engine/ui/PersistentCall.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Text;

/// A list of text options of which one is selected. A click opens the list over the canvas,
/// below the control (above it when there is no room), scrollable when longer than
/// `listHeight`; choosing an item selects it and closes the list, and a click anywhere else closes
/// it. `onValueChanged` is raised with the new index only when the index changes (setting the
/// same index again, or any index on an empty list, raises nothing). `captionText` shows the
/// selected option.
class Dropdown : public Selectable, public PointerClickHandler {
  TUMBLE_COMPONENT(Dropdown)

  std::vector<std::string> options;
  Ref<Text> captionText;
  Event<int> onValueChanged;
  std::vector<PersistentCall> onValueChangedCalls;

  // The look of the opened list, in canvas units.
  float itemHeight = 64.0f;
  float listHeight = 420.0f;
  int itemFontSize = 34;
  Asset<Sprite> listSprite;
  glm::vec4 listColor{1.0f};
  glm::vec4 itemColor{1.0f, 1.0f, 1.0f, 0.0f};
  glm::vec4 selectedItemColor{0.80f, 0.90f, 1.0f, 1.0f};
  glm::vec4 itemTextColor{0.15f, 0.15f, 0.18f, 1.0f};

  void Reflect(Fields& f) override;
  void Start() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& data) override;

  int value() const { return _value; }
  /// Selects `index` (clamped to the options); raises onValueChanged if the index changed.
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  void ClearOptions();
  void AddOptions(const std::vector<std::string>& more);
  void RefreshShownValue();

  void Show();
  void Hide();
  bool IsExpanded() const { return static_cast<bool>(_list); }
  /// The opened list's item objects, in option order (empty when closed).
  const std::vector<Ref<GameObject>>& items() const { return _items; }

 private:
  int _value = 0;
  Ref<GameObject> _blocker;
  Ref<GameObject> _list;
  std::vector<Ref<GameObject>> _items;
};

}  // namespace engine
