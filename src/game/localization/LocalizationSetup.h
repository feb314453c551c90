#pragma once

namespace engine {
class Assets;
class ComponentRegistry;
}  // namespace engine

namespace game {

/// The language manager, the localized label and the language and quality controls, the string
/// table's loader, and the "language" state key (the enumeration name of the language in force).
void RegisterLocalization(engine::ComponentRegistry& registry, engine::Assets& assets);

}  // namespace game
