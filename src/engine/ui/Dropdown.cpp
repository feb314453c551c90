/*
 * Shows the chosen option in a caption and, while open, a list built from new scene objects under
 * the canvas root. A click leads to `Show`, which creates a full-screen blocker, a scrolling panel
 * and one button per option; an item's click goes through `SetValue` and then `Hide`. `_blocker`,
 * `_list` and `_items` hold what is open, and `Hide` destroys and forgets it. The options are read
 * while the list is built, so later changes to them do not reach an open list.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

void Dropdown::Reflect(Fields& f) {
  ReflectSelectable(f);
  f("options", options)("value", _value)("captionText", captionText)("onValueChanged", onValueChangedCalls)(
      "itemHeight", itemHeight)("listHeight", listHeight)("itemFontSize", itemFontSize)("listSprite", listSprite)(
      "listColor", listColor)("itemColor", itemColor)("selectedItemColor", selectedItemColor)("itemTextColor",
                                                                                              itemTextColor);
}

void Dropdown::Start() {
  // The value read from the fields may lie outside the options. With no options it is left as it
  // is.
  if (!options.empty()) _value = std::clamp(_value, 0, static_cast<int>(options.size()) - 1);
  RefreshShownValue();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  // The list hangs under the canvas root, not under this object, so it would otherwise stay on the
  // screen.
  Hide();
}

void Dropdown::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  if (IsExpanded()) {
    Hide();
  } else {
    Show();
  }
}

void Dropdown::SetValue(int index) {
  if (options.empty()) return;
  const int clamped = std::clamp(index, 0, static_cast<int>(options.size()) - 1);
  // Picking the current option again notifies nobody. The comparison uses the clamped index, so 9
  // among three options equals a current value of 2.
  if (clamped == _value) return;
  _value = clamped;
  // The value and the caption change before the listeners run, so a listener that reads them sees
  // the new choice.
  RefreshShownValue();
  onValueChanged.Raise(_value);
  InvokeAll(onValueChangedCalls);
}

void Dropdown::SetValueWithoutNotify(int index) {
  // Without options the value becomes 0 here, whereas `SetValue` leaves it untouched.
  _value = options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  _value = 0;
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
  options.insert(options.end(), more.begin(), more.end());
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  if (!captionText) return;
  if (options.empty()) {
    captionText->text.clear();
    return;
  }
  // Clamped for this read only; `_value` itself is not changed.
  captionText->text = options[static_cast<std::size_t>(std::clamp(_value, 0, static_cast<int>(options.size()) - 1))];
}

void Dropdown::Hide() {
  if (_blocker) Destroy(_blocker.get());
  if (_list) Destroy(_list.get());
  _blocker = nullptr;
  _list = nullptr;
  _items.clear();
}

void Dropdown::Show() {
  // Closing first means that calling this twice cannot leave two lists behind.
  Hide();
  Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
  auto* self = GetComponent<RectTransform>();
  // The list is placed from this control's screen rectangle, which needs a finished layout.
  // Without that, a canvas or any options, nothing opens.
  if (!canvas || !self || !self->laidOut() || options.empty()) return;
  auto* rootRect = canvas->GetComponent<RectTransform>();
  if (!rootRect) rootRect = canvas->gameObject().AddComponent<RectTransform>();
  Scene& scene = canvas->gameObject().scene();
  Transform& root = canvas->transform();

  // A clear full-screen catcher under the list: a click outside the list closes it.
  GameObject* blocker = scene.CreateObject("DropdownBlocker", &root);
  blocker->AddComponent<RectTransform>()->StretchToParent();
  blocker->AddComponent<Image>()->color = glm::vec4(0.0f);
  // The click handlers hold this reference and test it before use, so a click after the dropdown
  // is gone does nothing.
  Ref<Dropdown> me(this);
  blocker->AddComponent<Button>()->onClick.Add(this, [me] {
    if (me) me->Hide();
  });
  _blocker = blocker;

  // Where the control is, in the canvas root's units measured from its bottom-left corner.
  const glm::vec4 bounds = self->screenBounds();
  const UiRect rootUnits = rootRect->rect();
  // Screen y grows downwards, so `bounds.y` is the top edge and adding the height in `bounds.w`
  // gives the bottom one. Subtracting the root's minimum moves the origin to its bottom-left
  // corner, where the list's anchors are.
  const glm::vec2 topLeft = rootRect->ScreenToLocal({bounds.x, bounds.y}) - rootUnits.min;
  const glm::vec2 bottomLeft = rootRect->ScreenToLocal({bounds.x, bounds.y + bounds.w}) - rootUnits.min;
  // From pixels to canvas units; the lower limit avoids dividing by a zero scale.
  const float width = bounds.z / std::max(1e-6f, rootRect->pixelScale());
  const float contentHeight = itemHeight * static_cast<float>(options.size());
  const float height = std::min(contentHeight, listHeight);
  // Opens downwards when there is room, and also when neither side has any. With the control from
  // 200 to 240 in a root 1080 high, a list of 300 does not fit below but ends at 540 above, so it
  // opens upwards.
  const bool below = bottomLeft.y - height >= 0.0f || topLeft.y + height > rootUnits.size().y;

  // Created after the blocker: the later sibling draws on top and takes the pointer first, so the
  // items stay clickable.
  GameObject* list = scene.CreateObject("DropdownList", &root);
  auto* listRect = list->AddComponent<RectTransform>();
  listRect->SetAnchors(glm::vec2(0.0f));
  // The pivot is the corner that touches the control: the list hangs from its bottom edge or
  // stands on its top edge.
  listRect->SetPivot(below ? glm::vec2(0.0f, 1.0f) : glm::vec2(0.0f, 0.0f));
  listRect->SetAnchoredPosition(below ? bottomLeft : topLeft);
  listRect->SetSizeDelta({width, height});
  auto* panel = list->AddComponent<Image>();
  panel->sprite = listSprite;
  panel->type = listSprite && listSprite->hasBorder() ? ImageType::Sliced : ImageType::Simple;
  panel->color = listColor;
  _list = list;

  GameObject* content = scene.CreateObject("Content", &list->transform());
  auto* contentRect = content->AddComponent<RectTransform>();
  // Anchored along the panel's top edge with the pivot at the top, so the zero in the size means
  // the panel's full width and longer content extends downwards.
  contentRect->SetAnchorMin({0.0f, 1.0f});
  contentRect->SetAnchorMax({1.0f, 1.0f});
  contentRect->SetPivot({0.5f, 1.0f});
  contentRect->SetAnchoredPosition(glm::vec2(0.0f));
  contentRect->SetSizeDelta({0.0f, contentHeight});
  content->AddComponent<VerticalLayoutGroup>();
  auto* scroll = list->AddComponent<ScrollRect>();
  scroll->content = contentRect;

  for (std::size_t i = 0; i < options.size(); ++i) {
    GameObject* item = scene.CreateObject("Item_" + std::to_string(i), &content->transform());
    item->AddComponent<RectTransform>()->SetSizeDelta({width, itemHeight});
    auto* background = item->AddComponent<Image>();
    background->color = static_cast<int>(i) == _value ? selectedItemColor : itemColor;
    const int index = static_cast<int>(i);
    item->AddComponent<Button>()->onClick.Add(this, [me, index] {
      if (!me) return;
      // `SetValue` returns early for the option already chosen, but the list still closes.
      me->SetValue(index);
      me->Hide();
    });
    GameObject* label = scene.CreateObject("Label", &item->transform());
    auto* labelRect = label->AddComponent<RectTransform>();
    labelRect->StretchToParent();
    // On stretched anchors this is relative to the parent, so the label is 40 units narrower than
    // its item.
    labelRect->SetSizeDelta({-40.0f, 0.0f});
    auto* text = label->AddComponent<Text>();
    text->text = options[i];
    text->fontSize = itemFontSize;
    text->color = itemTextColor;
    text->alignment = TextAnchor::MiddleLeft;
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    // The pointer passes through the label to the item's background behind it.
    text->raycastTarget = false;
    _items.emplace_back(item);
  }
  // Long lists open scrolled to the selected item.
  if (contentHeight > height && options.size() > 1) {
    // Position 1 is the top and 0 the bottom: of 11 options, index 0 gives 1, index 5 gives 0.5
    // and index 10 gives 0. The check for more than one option keeps the divisor above zero.
    scroll->SetVerticalNormalizedPosition(1.0f - static_cast<float>(_value) / static_cast<float>(options.size() - 1));
  }
}

}  // namespace engine
