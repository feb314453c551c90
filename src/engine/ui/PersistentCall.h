#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Fields;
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

}  // namespace engine
