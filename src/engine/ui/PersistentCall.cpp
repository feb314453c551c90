#include "engine/ui/PersistentCall.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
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
    answered = c->InvokeOperation(method) || answered;
  }
  if (!answered) Log::Warning("No operation " + method + " on " + object->transform().Path());
}

bool FieldTraits<std::vector<PersistentCall>>::Read(const nlohmann::json& j, void* v, ReadContext& ctx) {
  if (!j.is_array()) {
    ctx.Fail("expected a list of calls, got " + detail::JsonKind(j));
    return false;
  }
  auto& out = *static_cast<std::vector<PersistentCall>*>(v);
  out.assign(j.size(), PersistentCall{});
  bool ok = true;
  for (std::size_t i = 0; i < j.size(); ++i) {
    ctx.Push(i);
    if (!j[i].is_object()) {
      ctx.Fail("expected an object with target and method, got " + detail::JsonKind(j[i]));
      ok = false;
    } else {
      Fields f;
      out[i].Reflect(f);
      ok = ReadFields(f, j[i], ctx, "call") && ok;
    }
    ctx.Pop();
  }
  return ok;
}

void FieldTraits<std::vector<PersistentCall>>::Remap(void* v, const std::function<Object*(Object*)>& map) {
  for (PersistentCall& call : *static_cast<std::vector<PersistentCall>*>(v)) {
    Fields f;
    call.Reflect(f);
    RemapFields(f, map);
  }
}

void InvokeAll(const std::vector<PersistentCall>& calls) {
  const std::vector<PersistentCall> snapshot = calls;  // a call may change the list
  for (const auto& call : snapshot) call.Invoke();
}

}  // namespace engine
