#pragma once

#include <string_view>

namespace engine {
class Component;
class ComponentRegistry;
}  // namespace engine

namespace game {

/// A designer's helper whose setting was left empty says so once, then quietly does nothing: a
/// button that logged at every click would drown the log it is meant to show up in.
class UnsetSettingWarning {
 public:
  /// Logs "<object>: <Type>.<setting> is not set" the first time only.
  void operator()(const engine::Component& owner, std::string_view setting);

 private:
  bool _warned = false;
};

/// The small interface helpers designers bind to controls, and the "hint" state key.
void RegisterUiHelpers(engine::ComponentRegistry& registry);

}  // namespace game
