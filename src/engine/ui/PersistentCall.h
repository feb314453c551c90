#pragma once

#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;

/// A call a designer binds to a control's event in JSON: `{"target": {"$ref": "Menu"}, "method":
/// "OpenSkinsPanel"}` calls the operation of that name (Component::InvokeOperation) on every
/// component of the target object. A call that no component answers is logged as a warning naming
/// the object and the method.
struct PersistentCall {
  Ref<GameObject> target;
  std::string method;
  void Reflect(Fields& f);
  void Invoke() const;
};

void InvokeAll(const std::vector<PersistentCall>& calls);

/// Lists of calls are read and remapped here: the generic list traits cannot yet take a list of
/// reflected structs (their remap test is not a constant expression under g++ 12).
template <>
struct FieldTraits<std::vector<PersistentCall>> {
  static bool Read(const nlohmann::json& j, void* v, ReadContext& ctx);
  static void Remap(void* v, const std::function<Object*(Object*)>& map);
  static constexpr FieldOps kOps{"list of calls", &Read, &detail::CopyAssign<std::vector<PersistentCall>>, &Remap};
};

}  // namespace engine
