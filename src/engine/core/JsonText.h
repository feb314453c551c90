#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"

namespace engine {

/// The one way the game parses JSON it is handed (assets, saves, settings). nlohmann's reader
/// itself is iterative, but building a value nested a hundred thousand levels deep, and
/// destroying it again, recurse once per level and overflow the stack; so a value nested deeper
/// than kMaxDepth is refused while it is being read, before any of it is built below that depth.
class JsonText {
 public:
  /// Far deeper than anything the game writes or its designers author (a dozen levels at most).
  static constexpr int kMaxDepth = 256;

  /// The parsed value (nlohmann::json or nlohmann::ordered_json). Errors: "not valid JSON (byte
  /// N)", "not valid JSON (a number out of range)" and "nested deeper than 256 levels"; none
  /// quotes the text, which may be secret.
  template <class Json = nlohmann::json>
  static Result<Json> Parse(std::string_view text);
};

template <class Json>
Result<Json> JsonText::Parse(std::string_view text) {
  // Thrown from the callback, so the rest of a deep text is not even read.
  struct TooDeep {};
  const typename Json::parser_callback_t limit = [](int depth, typename Json::parse_event_t event, Json&) {
    const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
    // `depth` counts the containers already open around the one that starts.
    if (opens && depth >= kMaxDepth) throw TooDeep{};
    return true;
  };
  try {
    return Json::parse(text.begin(), text.end(), limit);
  } catch (const TooDeep&) {
    return Error{"nested deeper than " + std::to_string(kMaxDepth) + " levels"};
  } catch (const typename Json::parse_error& error) {
    return Error{"not valid JSON (byte " + std::to_string(error.byte) + ")"};
  } catch (const typename Json::out_of_range&) {
    // A number too large for a double (1e400) is refused by the reader itself, not as a syntax error.
    return Error{"not valid JSON (a number out of range)"};
  }
}

}  // namespace engine
