#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

/// Component types by the name JSON uses for them. Each layer and the game register theirs once,
/// at start-up, through an explicit Register…Components function (no static registration).
class ComponentRegistry {
 public:
  template <class T>
  void Register() {
    _factories[T::kTypeName] = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  }
  std::unique_ptr<Component> Create(std::string_view typeName) const;
  bool Has(std::string_view typeName) const { return _factories.contains(std::string(typeName)); }
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, std::function<std::unique_ptr<Component>()>, std::less<>> _factories;
};

}  // namespace engine
