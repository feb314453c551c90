/*
 * Forwards Open and Close to the SettingsPanelLogic that is current at the moment of the call,
 * keeping no pointer between calls. ReflectOperations publishes both under the names a control
 * binds to, and Panel logs the warning when there is none.
 */
#include "game/settings/SettingsButtonHelper.h"

#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "game/settings/SettingsPanelLogic.h"

namespace game {
namespace {

SettingsPanelLogic* Panel() {
  SettingsPanelLogic* panel = SettingsPanelLogic::Instance();
  if (!panel) engine::Log::Warning("No settings panel to open or close");
  return panel;
}

}  // namespace

void SettingsButtonHelper::Open() {
  if (SettingsPanelLogic* panel = Panel()) panel->Open();
}

void SettingsButtonHelper::Close() {
  if (SettingsPanelLogic* panel = Panel()) panel->Close();
}

void SettingsButtonHelper::ReflectOperations(engine::Operations& ops) {
  ops("Open", &SettingsButtonHelper::Open)("Close", &SettingsButtonHelper::Close);
}

}  // namespace game
