/*
 * Finds and runs component operations by name and argument kind. For each component not being
 * destroyed, a fresh Operations list is filled by ReflectOperations and then searched, so nothing
 * is cached between calls. InvokeOperation runs the matches, while DeclaresOperation and
 * CheckOperation only look, the latter building an error text that lists what the object does
 * offer.
 */
#include "engine/core/Operations.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

std::string_view DescribeKind(ArgumentKind kind) {
  switch (kind) {
    case ArgumentKind::None:
      return "no argument";
    case ArgumentKind::Int:
      return "an int";
    case ArgumentKind::Float:
      return "a float";
    case ArgumentKind::String:
      return "a string";
    case ArgumentKind::Bool:
      return "a bool";
  }
  return "an unknown argument";
}

std::string_view ArgumentKey(ArgumentKind kind) {
  switch (kind) {
    case ArgumentKind::None:
      return "";
    case ArgumentKind::Int:
      return "int";
    case ArgumentKind::Float:
      return "float";
    case ArgumentKind::String:
      return "string";
    case ArgumentKind::Bool:
      return "bool";
  }
  return "";
}

// Name and kind must both match, so one name may be listed once per kind; among equal entries the
// first wins. The pointer leads into this list and is good only while the list lives unchanged.
const Operation* Operations::Find(std::string_view name, ArgumentKind kind) const {
  for (const Operation& op : _entries) {
    if (op.name == name && op.kind == kind) return &op;
  }
  return nullptr;
}

bool InvokeOperation(GameObject& object, std::string_view name, const OperationArgument& argument,
                     std::string_view callback) {
  const ArgumentKind kind = KindOf(argument);
  bool answered = false;
  // By index: an operation may add components to the object.
  for (std::size_t i = 0; i < object.components().size(); ++i) {
    // The raw pointer is taken afresh each round, since adding a component may reallocate the
    // vector. The size is reread too, so components added by an operation are offered the call as
    // well.
    Component* c = object.components()[i].get();
    if (c->destroying()) continue;
    Operations ops(*c);
    c->ReflectOperations(ops);
    const Operation* op = ops.Find(name, kind);
    if (!op) continue;
    // Set before the call: the result says that the operation was declared, not that it succeeded.
    answered = true;
    Guard([&] { return DescribeCallback(*c, callback); }, [&] { op->call(argument); });
  }
  return answered;
}

bool DeclaresOperation(const GameObject& object, std::string_view name, ArgumentKind kind) {
  for (const auto& c : object.components()) {
    if (c->destroying()) continue;
    Operations ops(*c);
    c->ReflectOperations(ops);
    if (ops.Find(name, kind)) return true;
  }
  return false;
}

std::string CheckOperation(const GameObject& object, std::string_view name, ArgumentKind kind) {
  if (DeclaresOperation(object, name, kind)) return {};
  std::string has;
  for (const auto& c : object.components()) {
    if (c->destroying()) continue;
    Operations ops(*c);
    c->ReflectOperations(ops);
    for (const Operation& op : ops.entries()) {
      if (!has.empty()) has += ", ";
      has += op.name;
      if (op.kind != ArgumentKind::None) has += "(" + std::string(ArgumentKey(op.kind)) + ")";
    }
  }
  // Asking for "Open" with an int where only a plain Open exists gives: no operation "Open" taking
  // an int on A/B (it has: Open).
  return "no operation \"" + std::string(name) + "\" taking " + std::string(DescribeKind(kind)) + " on " +
         object.transform().Path() + (has.empty() ? " (it has none)" : " (it has: " + has + ")");
}

}  // namespace engine
