#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "game/localization/StringTable.h"

namespace engine {
class QualitySettings;
}

namespace game {

/// The graphics quality dropdown: lists the engine's quality levels named in the current language
/// and applies the one the player picks at once (the choice is kept by the engine's quality store).
/// Bind `SetQuality` to the dropdown's value-changed calls.
///
/// Names come from the thirteen arrays (entry i names level i), or from `nameKeys`, one string-table
/// key per level, which fill them. A level an array has no entry for is shown by the engine's own
/// name for it. Rebuilt on every DataLoaded and renamed on every language switch while enabled.
class GraphicSettings : public engine::Behaviour {
  TUMBLE_COMPONENT(GraphicSettings)

 public:
  engine::Ref<engine::Dropdown> dropdown;
  engine::Ref<engine::Text> labelText;
  std::vector<std::string> textEnglish, textRussian, textSpanish, textPortuguese, textArabian, textHindi, textTurkish,
      textJapanese, textFrench, textIndonesian, textGerman, textItalian, textChinese;
  std::vector<TextKey> nameKeys;

  /// Raised by SetQuality with the level just applied.
  engine::Event<int> QualitySwitchEvent;

  void Reflect(engine::Fields& f) override;
  void ReflectOperations(engine::Operations& ops) override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  void SetQuality();
  /// The name shown for `level` in `language` (Arabian reversed).
  std::string LevelName(int language, int level);
  /// How many names `language` has, and one of them as stored (for the font check).
  int NameCount(int language);
  std::string StoredName(int language, int level);

 private:
  void UpdateData();
  void SwitchLanguage();
  void FillFromKeys();
  std::vector<std::string>& NamesOf(int language);
  static engine::QualitySettings* Quality();
};

}  // namespace game
