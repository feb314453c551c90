/*
 * Makes components from the factories registered by name; an unknown name gives null, and Names
 * comes out sorted because the map is.
 */
#include "engine/core/ComponentRegistry.h"

#include "engine/core/Component.h"

namespace engine {

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) const {
  auto it = _factories.find(typeName);
  if (it == _factories.end()) return nullptr;
  return it->second();
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, _] : _factories) out.push_back(name);
  return out;
}

}  // namespace engine
