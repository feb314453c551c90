#pragma once

#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Operations.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;

/// A call a designer binds to a control's event in JSON: `{"target": {"$ref": "Menu"}, "method":
/// "SwitchLanguage", "int": 1}` calls the operation of that name (Component::ReflectOperations)
/// with that argument on every component of the target object that declares it. The argument is
/// at most one of "int", "float", "string" or "bool"; none calls an operation of no argument.
/// Loads check that some component of the target declares the operation taking that argument;
/// a call without a target does nothing. A call made in code that no component answers is logged
/// as a warning naming the object and the method.
struct PersistentCall {
  Ref<GameObject> target;
  std::string method;
  OperationArgument argument;
  void Invoke() const;
};

void InvokeAll(const std::vector<PersistentCall>& calls);

template <>
struct FieldTraits<PersistentCall> {
  static bool Read(const nlohmann::json& j, void* v, ReadContext& ctx);
  static void Remap(void* v, const std::function<Object*(Object*)>& map) {
    FieldTraits<Ref<GameObject>>::Remap(&static_cast<PersistentCall*>(v)->target, map);
  }
  static constexpr FieldOps kOps{"call", &Read, &detail::CopyAssign<PersistentCall>, &Remap};
};

}  // namespace engine
