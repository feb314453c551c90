#pragma once

#include <string>
#include <string_view>

namespace engine {

class Component;

/// "ShootLogic::Update on Level/Shooter": a callback and the object it ran on, for log lines.
std::string DescribeCallback(const Component& component, std::string_view callback);
/// Logs the exception being handled as one error line, "Exception in <where>: <what>". Only for
/// use inside a catch block.
void LogCurrentException(const std::string& where) noexcept;

/// The one guard around every callback the engine makes into game code: lifecycle calls, routines,
/// delayed calls, event listeners, button and persistent calls, animation events, physics and
/// trigger callbacks. Runs `fn`; an exception it throws is logged once, with `where()` naming the
/// callback and its object, and goes no further, so the frame and the callbacks after this one go
/// on. `where` is only called when something was thrown. Returns whether `fn` finished.
template <class Where, class Fn>
bool Guard(Where&& where, Fn&& fn) noexcept {
  try {
    fn();
    return true;
  } catch (...) {
    LogCurrentException(where());
    return false;
  }
}

}  // namespace engine
