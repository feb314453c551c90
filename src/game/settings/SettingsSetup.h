#pragma once

namespace engine {
class ComponentRegistry;
class Engine;
}  // namespace engine

namespace game {

/// Names the settings components in JSON (SettingsPanelLogic, SettingsButtonHelper). When
/// `registry` belongs to the running engine, also adds the state-file keys (AddSettingsStateKeys).
void RegisterSettingsComponents(engine::ComponentRegistry& registry);
/// "settingsPanel": whether the panel is open, null without one; "interfaceScale": the factor the
/// interface layer applies; "colorBlindPalette": the stored choice.
void AddSettingsStateKeys(engine::Engine& engine);

}  // namespace game
