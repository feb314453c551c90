#include "engine/ui/PersistentCall.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"

namespace engine {

void PersistentCall::Reflect(Fields& f) { f("target", target)("method", method); }

void PersistentCall::Invoke() const {
  GameObject* object = target.get();
  if (!object) return;  // the target is gone; nothing to call
  bool answered = false;
  // By index: an operation may add components to the object.
  for (std::size_t i = 0; i < object->components().size(); ++i) {
    Component* c = object->components()[i].get();
    if (c->destroying()) continue;
    const bool finished = Guard([&] { return DescribeCallback(*c, "persistent call " + method); },
                                [&] { answered = c->InvokeOperation(method) || answered; });
    answered = answered || !finished;
  }
  if (!answered) Log::Warning("No operation " + method + " on " + object->transform().Path());
}

void InvokeAll(const std::vector<PersistentCall>& calls) {
  const std::vector<PersistentCall> snapshot = calls;  // a call may change the list
  for (const auto& call : snapshot) call.Invoke();
}

}  // namespace engine
