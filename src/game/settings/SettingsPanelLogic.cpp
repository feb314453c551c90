/*
 * Drives the settings panel: it shows the stored preferences in the controls and sends the
 * player's changes to InterfacePreferences at once, so closing has nothing to save. Awake claims
 * the single instance, applies the stored scale and hides the panel; OnEnable then attaches the
 * handlers, which ignore changes until Start has run. Open refreshes the controls before showing
 * them, and while the panel is open Update watches for Escape and LateUpdate keeps the window
 * within its parent.
 */
#include "game/settings/SettingsPanelLogic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/SingleInstance.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "game/settings/InterfacePreferences.h"

namespace game {
namespace {

// A component that fails to claim this in Awake also fails the test in OnEnable, so it does not
// listen to the controls.
engine::SingleInstance<SettingsPanelLogic, engine::kFirstWinsAndSurvivesLoads> g_instance;

}  // namespace

void SettingsPanelLogic::Reflect(engine::Fields& f) {
  f("panel", panel)("window", window)("margin", margin)("interfaceScaleSlider", interfaceScaleSlider)(
      "interfaceScaleValue", interfaceScaleValue)("colorBlindToggle", colorBlindToggle)("colorBlindOn", colorBlindOn)(
      "colorBlindOff", colorBlindOff);
}

void SettingsPanelLogic::ReflectOperations(engine::Operations& ops) {
  ops("Open", &SettingsPanelLogic::Open)("Close", &SettingsPanelLogic::Close);
}

SettingsPanelLogic* SettingsPanelLogic::Instance() { return g_instance.get(); }

std::string SettingsPanelLogic::PercentText(float percent) {
  // lround has no defined result for NaN or infinity, so those show as "0 %".
  return std::to_string(std::isfinite(percent) ? std::lround(percent) : 0L) + " %";
}

void SettingsPanelLogic::Awake() {
  if (!g_instance.Claim(*this)) return;
  InterfacePreferences::ApplyStoredInterfaceScale();
  if (panel) panel->SetActive(false);
  ShowChoices();
}

void SettingsPanelLogic::OnEnable() {
  // _listening keeps the handlers from being added twice and tells OnDisable whether there is
  // anything to remove.
  if (Instance() != this || _listening) return;
  if (interfaceScaleSlider)
    interfaceScaleSlider->onValueChanged.Add(this, &SettingsPanelLogic::OnInterfaceScaleChanged);
  if (colorBlindToggle) colorBlindToggle->onValueChanged.Add(this, &SettingsPanelLogic::OnColorBlindChanged);
  _listening = true;
}

// Until now both handlers return early, so a change raised while the scene is being set up cannot
// overwrite a stored choice.
void SettingsPanelLogic::Start() { _canChange = true; }

void SettingsPanelLogic::OnDisable() {
  if (!_listening) return;
  if (interfaceScaleSlider) {
    interfaceScaleSlider->onValueChanged.Remove(this, &SettingsPanelLogic::OnInterfaceScaleChanged);
  }
  if (colorBlindToggle) colorBlindToggle->onValueChanged.Remove(this, &SettingsPanelLogic::OnColorBlindChanged);
  _listening = false;
}

void SettingsPanelLogic::OnDestroy() { g_instance.Release(*this); }

void SettingsPanelLogic::ShowChoices() {
  // The slider works in whole percent: a stored 1.234 shows as 123.
  const float percent = std::round(InterfacePreferences::StoredInterfaceScale() * 100.0f);
  if (interfaceScaleSlider) {
    interfaceScaleSlider->minValue = kMinPercent;
    interfaceScaleSlider->maxValue = kMaxPercent;
    // The range is set first, so the value is not placed against an older one. Notifying would
    // send the rounded figure back through OnInterfaceScaleChanged and store 1.23 in place of
    // 1.234.
    interfaceScaleSlider->SetValueWithoutNotify(percent);
  }
  if (interfaceScaleValue) interfaceScaleValue->text = PercentText(percent);
  const bool colorBlind = InterfacePreferences::StoredColorBlindPalette();
  if (colorBlindToggle) colorBlindToggle->SetIsOnWithoutNotify(colorBlind);
  ShowColorBlind(colorBlind);
}

void SettingsPanelLogic::ShowColorBlind(bool on) {
  if (colorBlindOn) colorBlindOn->SetActive(on);
  if (colorBlindOff) colorBlindOff->SetActive(!on);
}

void SettingsPanelLogic::Open() {
  if (!panel) return;
  // The preferences may have changed since the panel was last shown, so the controls are read
  // afresh.
  ShowChoices();
  panel->SetActive(true);
}

void SettingsPanelLogic::Update() {
  if (isOpen() && engine::Engine::Get().input().GetKeyDown(engine::Key::Escape)) Close();
}

void SettingsPanelLogic::LateUpdate() {
  // Repeated each frame while open, so the window follows a change in its parent's size, and a
  // parent not yet laid out is simply tried again.
  if (isOpen()) FitWindow();
}

void SettingsPanelLogic::FitWindow() {
  const auto* area = window ? window->transform().parent() : nullptr;
  const auto* areaRect = area ? area->gameObject().GetComponent<engine::RectTransform>() : nullptr;
  if (!areaRect || !areaRect->laidOut()) return;
  const glm::vec2 available = areaRect->rect().size() - glm::vec2(2.0f * margin);
  const glm::vec2 size = window->sizeDelta();
  // Guards the divisions below.
  if (size.x <= 0.0f || size.y <= 0.0f) return;
  // A window of 800 by 600 in an area of 700 by 700 with margin 20 has 660 by 660 available; the
  // ratios are 0.825 and 1.1, so it is drawn at 0.825. The upper bound means it only shrinks, and
  // the lower keeps the scale positive when the margins exceed the area.
  const float fit = std::clamp(std::min(available.x / size.x, available.y / size.y), 0.1f, 1.0f);
  // Only the scale changes, not the sizeDelta it is worked out from, so repeated calls do not
  // shrink the window further.
  window->transform().SetLocalScale({fit, fit, 1.0f});
}

void SettingsPanelLogic::Close() {
  if (panel) panel->SetActive(false);
}

bool SettingsPanelLogic::isOpen() const { return panel && panel->activeInHierarchy(); }

void SettingsPanelLogic::OnInterfaceScaleChanged(float percent) {
  if (!_canChange) return;
  const float scale = InterfacePreferences::SetInterfaceScale(percent / 100.0f);
  // Shows the scale in force that came back, which may be clamped, rather than the slider's own
  // figure.
  if (interfaceScaleValue) interfaceScaleValue->text = PercentText(scale * 100.0f);
}

void SettingsPanelLogic::OnColorBlindChanged(bool on) {
  if (!_canChange) return;
  InterfacePreferences::SetColorBlindPalette(on);
  ShowColorBlind(on);
}

}  // namespace game
