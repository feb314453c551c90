#pragma once

#include <string_view>

namespace engine {
class Component;
class ComponentRegistry;
class Engine;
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
/// The scene flow: the transition, the scene-switch helpers and the interface helpers; for the
/// running engine also the "sceneSwitching" state key.
void RegisterFlowComponents(engine::ComponentRegistry& registry);
void AddFlowStateKeys(engine::Engine& engine);

}  // namespace game
