/*
 * Turns an exception caught by Guard into one log line, naming the component type, the callback
 * and the object's path.
 */
#include "engine/core/Guard.h"

#include <exception>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

std::string DescribeCallback(const Component& component, std::string_view callback) {
  return std::string(component.TypeName()) + "::" + std::string(callback) + " on " + component.transform().Path();
}

void LogCurrentException(const std::string& where) noexcept {
  try {
    try {
      // Rethrows the exception being handled so the handlers below can sort it by type; with none
      // in flight, this would terminate the program.
      throw;
    } catch (const std::exception& e) {
      Log::Error("Exception in " + where + ": " + e.what());
    } catch (...) {
      Log::Error("Exception in " + where + " (not a standard exception)");
    }
  } catch (...) {
    // Logging itself failed (out of memory): nothing more can be said.
  }
}

}  // namespace engine
