/*
 * Registers the two settings components and, for the engine that is running, adds three state
 * keys. Each key's callback looks its source up afresh when asked, so it can be added before a
 * panel exists and never holds a pointer to one that has gone.
 */
#include "game/settings/SettingsSetup.h"

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"
#include "game/settings/InterfacePreferences.h"
#include "game/settings/SettingsButtonHelper.h"
#include "game/settings/SettingsPanelLogic.h"

namespace game {

void AddSettingsStateKeys(engine::Engine& engine) {
  engine.AddStateKey("settingsPanel", [] {
    const SettingsPanelLogic* panel = SettingsPanelLogic::Instance();
    return panel ? nlohmann::json(panel->isOpen()) : nlohmann::json(nullptr);
  });
  engine.AddStateKey("interfaceScale", [] {
    const engine::UiSystem* ui = engine::FindSubsystem<engine::UiSystem>();
    return ui ? nlohmann::json(ui->interfaceScale()) : nlohmann::json(nullptr);
  });
  engine.AddStateKey("colorBlindPalette",
                     [] { return nlohmann::json(InterfacePreferences::StoredColorBlindPalette()); });
}

void RegisterSettingsComponents(engine::ComponentRegistry& registry) {
  registry.Register<SettingsPanelLogic>();
  registry.Register<SettingsButtonHelper>();
  engine::Engine* running = engine::Engine::TryGet();
  // Without a running engine, or with a registry that is not its own, only the component names are
  // registered.
  if (!running || &running->components() != &registry) return;
  AddSettingsStateKeys(*running);
}

}  // namespace game
