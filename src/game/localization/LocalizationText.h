#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/localization/StringTable.h"

namespace game {

/// Shows one of thirteen translations on a text label and follows every language switch while
/// enabled. The translations are the thirteen text fields, or a `key` of the shared string table
/// that fills them when the label first needs them. An empty translation shows an empty label (no
/// falling back to English); Arabian is shown reversed.
///
/// Life cycle: the first enabling does nothing; Start shows the translation and starts listening;
/// every later enabling shows the current language at once and listens again; disabling stops
/// listening, so a label hidden during a switch catches up when it is shown. A label with no Text
/// (neither `_text` nor one on the same object) stays inert.
class LocalizationText : public engine::Behaviour {
  TUMBLE_COMPONENT(LocalizationText)

 public:
  std::string textEnglish, textRussian, textSpanish, textPortuguese, textArabian, textHindi, textTurkish, textJapanese,
      textFrench, textIndonesian, textGerman, textItalian, textChinese;
  TextKey key;
  engine::Ref<engine::Text> _text;

  void Reflect(engine::Fields& f) override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  /// The thirteen translations joined in enumeration order (a key's texts when it names one).
  std::string GetAllSymbols();
  /// The thirteen texts in enumeration order, after a key has filled them.
  Translations AllTexts();
  /// Shows `language` now (what a switch does); a number outside the thirteen changes nothing.
  void ShowLanguage(int language);
  /// The labels enabled now, in the order they were enabled (the state file lists their texts).
  static const std::vector<LocalizationText*>& EnabledLabels();
  engine::Text* label() const { return _text.get(); }

 private:
  void UpdateLanguage();
  bool ResolveText();
  void FillFromKey();
  bool _firstStart = true;
  bool _listening = false;
};

/// Puts a text meant for the current language on `label`. Arabian texts arrive reversed, so their
/// wrapped lines are stacked bottom-up to read first line first; every other language top-down.
void ShowLocalized(engine::Text& label, std::string shown);

}  // namespace game
