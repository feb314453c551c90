#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

class Component;
class GameObject;

/// What a designer-bound call passes: nothing, or one whole number, number, text or flag.
using OperationArgument = std::variant<std::monostate, int, float, std::string, bool>;

/// The argument an operation takes, in the order of OperationArgument's alternatives.
enum class ArgumentKind { None, Int, Float, String, Bool };

inline ArgumentKind KindOf(const OperationArgument& argument) { return static_cast<ArgumentKind>(argument.index()); }
/// "no argument", "an int", "a float", "a string", "a bool": for error lines.
std::string_view DescribeKind(ArgumentKind kind);
/// The key that carries an argument of this kind in a call's JSON ("int", …); "" for none.
std::string_view ArgumentKey(ArgumentKind kind);

namespace detail {
template <class A>
constexpr ArgumentKind KindOfParameter() {
  using T = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<T, int>)
    return ArgumentKind::Int;
  else if constexpr (std::is_same_v<T, float>)
    return ArgumentKind::Float;
  else if constexpr (std::is_same_v<T, std::string>)
    return ArgumentKind::String;
  else if constexpr (std::is_same_v<T, bool>)
    return ArgumentKind::Bool;
  else
    static_assert(sizeof(T) == 0, "an operation takes nothing or one int, float, const std::string& or bool");
}

// The parameter list of a member function or of a lambda's call operator.
template <class F>
struct OperationSignature;
template <class C, class R, class... A>
struct OperationSignature<R (C::*)(A...)> {
  using Class = C;
  using Params = std::tuple<A...>;
};
template <class C, class R, class... A>
struct OperationSignature<R (C::*)(A...) const> : OperationSignature<R (C::*)(A...)> {};
}  // namespace detail

/// One entry of a component's operation list.
struct Operation {
  std::string_view name;
  ArgumentKind kind = ArgumentKind::None;
  std::function<void(const OperationArgument&)> call;  // given an argument of `kind`
};

/// The operations a component offers to designer-bound calls (persistent calls on controls, and
/// animation events), listed once like its settings:
///
///     void ReflectOperations(engine::Operations& ops) override {
///       ops("OpenClose", &LBOpenClose::OpenClose)("SwitchScene", &SwitchSceneTest::SwitchScene);
///     }
///
/// An operation is a member function of the component (or of a base) taking nothing or one `int`,
/// `float`, `const std::string&` or `bool`; its result is ignored. A lambda of the same shape also
/// goes, for names known only at run time. A subclass that adds operations calls its base's
/// ReflectOperations first. Scene and template loads check every bound call against these lists
/// (name and argument), so a misspelt call fails the load instead of warning at the first click.
/// The list is made afresh at each call and at load, on components that may not have awoken yet,
/// so ReflectOperations only lists. Names are kept as views: pass literals, or text that outlives
/// the list.
class Operations {
 public:
  explicit Operations(Component& self) : _self(self) {}

  template <class C, class R, class... A>
  Operations& operator()(std::string_view name, R (C::*fn)(A...)) {
    static_assert(std::is_base_of_v<Component, C>, "an operation is a member of a component");
    C* self = static_cast<C*>(&_self);
    return Add<std::tuple<A...>>(name, [self, fn](auto&&... a) { (self->*fn)(a...); });
  }

  template <class F>
  requires(!std::is_member_function_pointer_v<F>) Operations& operator()(std::string_view name, F fn) {
    return Add<typename detail::OperationSignature<decltype(&F::operator())>::Params>(name, std::move(fn));
  }

  const std::vector<Operation>& entries() const { return _entries; }
  /// The entry of that name taking that argument, or null.
  const Operation* Find(std::string_view name, ArgumentKind kind) const;

 private:
  template <class Params, class F>
  Operations& Add(std::string_view name, F fn) {
    static_assert(std::tuple_size_v<Params> <= 1, "an operation takes at most one argument");
    if constexpr (std::tuple_size_v<Params> == 0) {
      _entries.push_back({name, ArgumentKind::None, [fn](const OperationArgument&) { fn(); }});
    } else {
      using A = std::tuple_element_t<0, Params>;
      static_assert(!std::is_lvalue_reference_v<A> || std::is_const_v<std::remove_reference_t<A>>,
                    "take a text argument as const std::string&");
      constexpr ArgumentKind kind = detail::KindOfParameter<A>();
      using T = std::remove_cvref_t<A>;
      _entries.push_back({name, kind, [fn](const OperationArgument& a) { fn(std::get<T>(a)); }});
    }
    return *this;
  }

  Component& _self;
  std::vector<Operation> _entries;
};

/// The one way the engine calls an operation by name: offers it, with `argument`, to every
/// component of `object` that declares it with that argument kind, each call in the engine's
/// guard (`callback` names it in the "Exception in …" line, e.g. "persistent call OpenClose").
/// Returns whether any component declared it; the caller says what a miss means.
bool InvokeOperation(GameObject& object, std::string_view name, const OperationArgument& argument = {},
                     std::string_view callback = "operation");
/// Whether some component of `object` declares `name` taking `kind`.
bool DeclaresOperation(const GameObject& object, std::string_view name, ArgumentKind kind);
/// "" when some component of `object` declares `name` taking `kind`; otherwise the load error:
/// `no operation "X" taking no argument on A/B (it has: Open, SwitchScene(int))`.
std::string CheckOperation(const GameObject& object, std::string_view name, ArgumentKind kind);

}  // namespace engine
