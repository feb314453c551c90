/*
 * Gives the field loader and the designer bindings the names they look up on this component: its
 * two fields, and two operations whose bodies are empty.
 */
#include "game/audio/ButtonsAudioHelper.h"

#include <array>

#include "engine/core/Fields.h"
#include "engine/core/Operations.h"
#include "engine/ui/Image.h"

namespace game {
namespace {

// Indexed by the enum's value, so the order must follow AudioType.
constexpr std::array<std::string_view, 2> kAudioTypeNames = {"Sound", "Music"};

}  // namespace

std::span<const std::string_view> TumbleEnumNames(AudioType) { return kAudioTypeNames; }

void ButtonsAudioHelper::Reflect(engine::Fields& f) { f("audioType", audioType)("image", image); }

void ButtonsAudioHelper::ReflectOperations(engine::Operations& ops) {
  ops("SetTextStyle", &ButtonsAudioHelper::SetTextStyle)("ClickButton", &ButtonsAudioHelper::ClickButton);
}

}  // namespace game
