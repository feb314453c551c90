#pragma once

namespace engine {
class Assets;
class ComponentRegistry;
}  // namespace engine

namespace game {

/// The language manager, the localized label and the language and quality controls, the string
/// table's loader, and the state keys "language" (the enumeration name of the language in force)
/// and "labels" (each shown localized label's text by object path).
void RegisterLocalization(engine::ComponentRegistry& registry, engine::Assets& assets);
/// The string table's loader alone ("localization/strings"), for what reads the texts without the
/// components.
void RegisterLocalizationAssets(engine::Assets& assets);

}  // namespace game
