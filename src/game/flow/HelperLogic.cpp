/*
 * Activates one of two hint objects according to the input kind, and makes the shown text readable
 * without a reference to the helper. The last helper to get through Start is kept in a shared
 * pointer, which its destruction clears.
 */
#include "game/flow/HelperLogic.h"

#include "engine/core/ClassWide.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/data/DataManager.h"

namespace game {

namespace {
// The state file reads the hint through this; the helper that set it clears it when it goes.
struct Shown {
  const HelperLogic* helper = nullptr;
};
engine::ClassWide<Shown> g_shown;
}  // namespace

void HelperLogic::Start() {
  const DataManager* data = DataManager::Instance();
  if (!data) {
    _unset(*this, "DataManager");
    return;
  }
  if (!helperPC) _unset(*this, "helperPC");
  if (!helperMobile) _unset(*this, "helperMobile");
  const bool mobile = data->IsMobile();
  if (helperPC) helperPC->SetActive(!mobile);
  if (helperMobile) helperMobile->SetActive(mobile);
  g_shown.helper = this;
}

void HelperLogic::OnDestroy() {
  // An older helper destroyed after a newer one took over must leave the newer one's pointer
  // alone.
  if (g_shown.helper == this) g_shown.helper = nullptr;
}

std::string HelperLogic::ShownHintText() {
  const HelperLogic* shown = g_shown.helper;
  if (!shown) return {};
  for (const engine::Ref<engine::GameObject>* hint : {&shown->helperPC, &shown->helperMobile}) {
    engine::GameObject* object = hint->get();
    if (!object || !object->activeInHierarchy()) continue;
    // A visible hint without a text falls through to the next one.
    if (const auto* text = object->GetComponentInChildren<engine::Text>()) return text->text;
  }
  return {};
}

}  // namespace game
