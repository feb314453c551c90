#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace engine {

/// What went wrong, in one plain line fit for the log ("assets/x.json: /components/0: ...").
struct Error {
  std::string message;
};

/// A value or an Error: how files, SQLite, OpenSSL and assets report failures. Turned into one log
/// line and a default at the component boundary; never thrown.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : _v(std::move(value)) {}
  Result(Error error) : _v(std::move(error)) {}

  bool ok() const { return _v.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() {
    assert(ok() && "Result::value() on an error: check ok() first");
    return std::get<0>(_v);
  }
  const T& value() const {
    assert(ok() && "Result::value() on an error: check ok() first");
    return std::get<0>(_v);
  }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  const std::string& error() const {
    assert(!ok() && "Result::error() on a value: check ok() first");
    return std::get<1>(_v).message;
  }
  T value_or(T fallback) const { return ok() ? std::get<0>(_v) : std::move(fallback); }

 private:
  std::variant<T, Error> _v;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : _error(std::move(error.message)), _failed(true) {}
  bool ok() const { return !_failed; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return _error; }

 private:
  std::string _error;
  bool _failed = false;
};

}  // namespace engine
