#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace engine {

/// Why a platform operation (a file, the cipher, Base64) failed: a short kind that names the class
/// of failure ("PaddingError", "IoError") and a human message. Callers at a component boundary turn
/// it into one log line and a default value.
struct Failure {
  std::string kind;
  std::string message;

  /// "kind: message", the form the log shows.
  std::string Describe() const { return kind + ": " + message; }
};

/// The value of an operation that can fail at run time because of bad data or the outside world.
/// Misuse (reading the value of a failure) is a programmer error and asserts.
template <class T>
class Outcome {
 public:
  Outcome(T value) : _state(std::in_place_index<0>, std::move(value)) {}
  Outcome(Failure failure) : _state(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return _state.index() == 0; }
  explicit operator bool() const { return ok(); }

  const T& value() const& {
    assert(ok() && "Outcome::value() on a failure: test ok() first");
    return std::get<0>(_state);
  }
  T&& value() && {
    assert(ok() && "Outcome::value() on a failure: test ok() first");
    return std::get<0>(std::move(_state));
  }
  const Failure& failure() const {
    assert(!ok() && "Outcome::failure() on a success: test ok() first");
    return std::get<1>(_state);
  }

 private:
  std::variant<T, Failure> _state;
};

/// The outcome of an operation that yields nothing but can fail.
using Status = Outcome<std::monostate>;
inline Status Succeeded() { return Status(std::monostate{}); }

}  // namespace engine
