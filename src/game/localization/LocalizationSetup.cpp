/*
 * Hooks the localization code into the engine. Component types go into the registry, a JSON loader
 * for the string table goes into the assets, and two state keys go onto the running engine. The
 * state lambdas capture nothing: they read the language and the enabled labels when called, so a
 * label destroyed in between leaves no stale pointer here.
 */
#include "game/localization/LocalizationSetup.h"

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "game/localization/ButtonSwitchLocalization.h"
#include "game/localization/GraphicSettings.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizationSetting.h"
#include "game/localization/LocalizationText.h"
#include "game/localization/StringTable.h"

namespace game {

void RegisterLocalizationAssets(engine::Assets& assets) {
  assets.RegisterLoader<StringTable>(
      {".json"},
      [](engine::Assets&, const std::string&,
         const std::filesystem::path& file) -> engine::Result<std::shared_ptr<StringTable>> {
        auto json = engine::Assets::ParseJsonFile(file);
        if (!json) return engine::Error{json.error()};
        return StringTable::Parse(json.value(), file.string());
      });
}

void RegisterLocalization(engine::ComponentRegistry& registry, engine::Assets& assets) {
  registry.Register<LocalizationManager>();
  registry.Register<LocalizationText>();
  registry.Register<LocalizationSetting>();
  registry.Register<ButtonSwitchLocalization>();
  registry.Register<GraphicSettings>();
  RegisterLocalizationAssets(assets);
  engine::Engine* running = engine::Engine::TryGet();
  // State keys belong to an engine, so they are added only when `registry` is the running engine's
  // own. With no engine, or a separate registry, the types and the loader are still registered.
  if (!running || &running->components() != &registry) return;
  running->AddStateKey("language", [] {
    return nlohmann::json(LanguageName(static_cast<int>(LocalizationManager::CurrentLanguageLocalization())));
  });
  // What every localized label on screen says, by object path: a switch must change them all.
  running->AddStateKey("labels", [] {
    nlohmann::json labels = nlohmann::json::object();
    for (const LocalizationText* localized : LocalizationText::EnabledLabels()) {
      const engine::Text* text = localized->label();
      // A label whose Text is not resolved yet is left out. Two labels with the same path share
      // one entry, and the one enabled later wins.
      if (text && localized->gameObject().activeInHierarchy()) {
        labels[localized->transform().Path()] = text->text;
      }
    }
    return labels;
  });
}

}  // namespace game
