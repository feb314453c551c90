#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"

namespace game {

/// The language dropdown: lists the thirteen languages by their own names and switches to the one
/// the player picks. Bind `SetLanguage` to the dropdown's value-changed calls.
///
/// `languages` holds the names in enumeration order, Arabic in reading order (the list shows it
/// reversed); left empty, the names come from the string table ("language.English" …). Setting the
/// current language on the freshly built list notifies once, and that first notification switches
/// nothing. A shorter list than thirteen shows an empty caption for the languages it lacks.
class LocalizationSetting : public engine::Behaviour {
  TUMBLE_COMPONENT(LocalizationSetting)

 public:
  engine::Ref<engine::Dropdown> dropdown;
  engine::Ref<engine::Text> labelText;
  std::vector<std::string> languages;

  void Reflect(engine::Fields& f) override;
  void ReflectOperations(engine::Operations& ops) override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  void SetLanguage();

 private:
  void SwitchLanguage();
  bool _first = true;
};

}  // namespace game
