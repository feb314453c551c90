#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Guard.h"

namespace engine {

/// A multicast event. Raising it calls the subscribers present when the raise starts, in
/// subscription order; adding or removing during a raise changes only later raises (a subscriber
/// removed during a raise is still called by that raise: components are freed only at the end of
/// the frame, so this is safe for them; other listeners must outlive the raise). Subscribers are added and removed by
/// identity: an object with a member function, or a free function; every Add has its Remove. Adding the same identity
/// twice adds it twice, like the delegates designers expect; Remove takes the last one.
template <class... Args>
class Event {
 public:
  template <class C>
  void Add(C* object, void (C::*method)(Args...)) {
    Push(
        Key::Of(object, method), [object, method](Args... args) { (object->*method)(args...); }, DescriberFor<C>());
  }
  template <class C>
  void Remove(C* object, void (C::*method)(Args...)) {
    Erase(Key::Of(object, method));
  }
  void Add(void (*function)(Args...)) { Push(Key::Of(static_cast<const void*>(nullptr), function), function, nullptr); }
  void Remove(void (*function)(Args...)) { Erase(Key::Of(static_cast<const void*>(nullptr), function)); }
  /// A callable owned by `owner`; removed with RemoveAll(owner).
  template <class O>
  void Add(const O* owner, std::function<void(Args...)> fn) {
    Push(Key{owner, {}, true}, std::move(fn), DescriberFor<O>());
  }
  void RemoveAll(const void* owner) {
    std::erase_if(_subscribers, [owner](const auto& s) { return s->key.owner == owner; });
  }
  void Clear() { _subscribers.clear(); }

  /// A listener that throws is logged (with its component, when it is one) and the rest still run.
  void Raise(Args... args) const {
    const auto snapshot = _subscribers;
    for (const auto& s : snapshot) {
      Guard([&] { return s->describe ? s->describe(s->key.owner) : std::string("an event listener"); },
            [&] { s->fn(args...); });
    }
  }
  void operator()(Args... args) const { Raise(args...); }
  std::size_t size() const { return _subscribers.size(); }
  bool empty() const { return _subscribers.empty(); }

 private:
  struct Key {
    const void* owner = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method{};
    bool lambda = false;
    template <class O, class M>
    static Key Of(O* object, M method) {
      static_assert(sizeof(M) <= 2 * sizeof(void*), "member function pointer too large");
      Key k{object, {}, false};
      std::memcpy(k.method.data(), &method, sizeof(M));
      return k;
    }
    bool operator==(const Key&) const = default;
  };
  using Describer = std::string (*)(const void* owner);
  struct Subscriber {
    Key key;
    std::function<void(Args...)> fn;
    Describer describe;
  };
  /// Names a listener that is a component by its type and object; others stay anonymous.
  template <class O>
  static Describer DescriberFor() {
    if constexpr (std::is_base_of_v<Component, O>) {
      return [](const void* owner) {
        return DescribeCallback(*static_cast<const Component*>(static_cast<const O*>(owner)), "event listener");
      };
    } else {
      return nullptr;
    }
  }
  void Push(Key key, std::function<void(Args...)> fn, Describer describe) {
    _subscribers.push_back(std::make_shared<Subscriber>(Subscriber{key, std::move(fn), describe}));
  }
  void Erase(const Key& key) {
    for (auto it = _subscribers.rbegin(); it != _subscribers.rend(); ++it) {
      if ((*it)->key == key) {
        _subscribers.erase(std::next(it).base());
        return;
      }
    }
  }
  std::vector<std::shared_ptr<Subscriber>> _subscribers;
};

}  // namespace engine
