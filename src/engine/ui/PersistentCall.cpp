/*
 * Loads calls that are set up as data and runs them by operation name. Read fills a call from JSON
 * and, as the target may be resolved only later, queues a check of the operation for when the
 * object is known. Invoke then looks the operation up on the target at each call.
 */
#include "engine/ui/PersistentCall.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// None is left out because no key stands for it; a call without an argument simply has none of
// these keys.
constexpr ArgumentKind kArgumentKinds[] = {ArgumentKind::Int, ArgumentKind::Float, ArgumentKind::String,
                                           ArgumentKind::Bool};

template <class T>
bool ReadArgument(const nlohmann::json& j, OperationArgument& argument, ReadContext& ctx) {
  T value{};
  // On failure the argument is left as it was.
  if (!FieldTraits<T>::kOps.read(j, &value, ctx)) return false;
  argument = std::move(value);
  return true;
}

bool ReadArgumentOfKind(ArgumentKind kind, const nlohmann::json& j, OperationArgument& argument, ReadContext& ctx) {
  switch (kind) {
    case ArgumentKind::Int:
      return ReadArgument<int>(j, argument, ctx);
    case ArgumentKind::Float:
      return ReadArgument<float>(j, argument, ctx);
    case ArgumentKind::String:
      return ReadArgument<std::string>(j, argument, ctx);
    case ArgumentKind::Bool:
      return ReadArgument<bool>(j, argument, ctx);
    case ArgumentKind::None:
      break;
  }
  return true;
}

}  // namespace

bool FieldTraits<PersistentCall>::Read(const nlohmann::json& j, void* v, ReadContext& ctx) {
  auto& call = *static_cast<PersistentCall*>(v);
  // Keys missing from the JSON thus give defaults, not values from an earlier read.
  call = {};
  if (!j.is_object()) {
    ctx.Fail("expected a call {\"target\": {\"$ref\": …}, \"method\": …}, got " + detail::JsonKind(j));
    return false;
  }
  bool ok = true;
  const std::size_t fixupsBefore = ctx.fixups.size();
  std::string argumentKey;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    ctx.Push(key);
    if (key == "target") {
      // The read stands before "&& ok" so that it runs even after an earlier failure, and one pass
      // reports every bad key.
      ok = FieldTraits<Ref<GameObject>>::kOps.read(it.value(), &call.target, ctx) && ok;
    } else if (key == "method") {
      ok = FieldTraits<std::string>::kOps.read(it.value(), &call.method, ctx) && ok;
    } else if (const auto* kind = std::find_if(std::begin(kArgumentKinds), std::end(kArgumentKinds),
                                               [&](ArgumentKind k) { return ArgumentKey(k) == key; });
               kind != std::end(kArgumentKinds)) {
      // The first argument met is kept and a second one fails the read, so {"int": 1, "bool":
      // true} is an error.
      if (!argumentKey.empty()) {
        ctx.Fail("a call takes one argument, but it has both \"" + argumentKey + "\" and \"" + key + "\"");
        ok = false;
      } else {
        argumentKey = key;
        ok = ReadArgumentOfKind(*kind, it.value(), call.argument, ctx) && ok;
      }
    } else {
      ctx.Fail("unknown key '" + key + "' of a call (target, method, and one of int, float, string, bool)");
      ok = false;
    }
    ctx.Pop();
  }
  // A target read here left its reference to resolve: check the call against it once it is.
  if (ok && ctx.fixups.size() > fixupsBefore) {
    // Only the target can add a fixup in the loop above, so the last one is its own. The method
    // and kind are captured by value, since the call may have been moved or changed by the time
    // the check runs. A call without a target gets no check.
    ctx.checks.push_back({ctx.fixups.back().path, ctx.path(),
                          [method = call.method, kind = KindOf(call.argument)](const GameObject& object) {
                            return CheckOperation(object, method, kind);
                          }});
  }
  return ok;
}

void PersistentCall::Invoke() const {
  GameObject* object = target.get();
  if (!object) return;  // the target is gone or was never set; nothing to call
  // A missing operation only logs a warning, so the calls after it in InvokeAll still run.
  if (!InvokeOperation(*object, method, argument, "persistent call " + method))
    Log::Warning("No operation " + method + " on " + object->transform().Path());
}

void InvokeAll(const std::vector<PersistentCall>& calls) {
  const std::vector<PersistentCall> snapshot = calls;  // a call may change the list
  for (const auto& call : snapshot) call.Invoke();
}

}  // namespace engine
