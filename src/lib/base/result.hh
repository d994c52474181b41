/*
 * Lets a function return either its value or fail(message), because both convert to Result without
 * a cast. Callers test ok() first and then read value() or error(); nodiscard makes the compiler
 * warn when a returned Result is ignored.
 */
#pragma once
// Errors are values inside the host: a Result holds either a value or one line of English text.
#include <string>
#include <utility>
#include <variant>

namespace sanvelora {

struct Error {
  std::string message;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  // Asking for the value of a failed Result throws std::bad_variant_access, as does error() on a
  // successful one.
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  // On a temporary or moved Result the value can be moved out, which a move-only type needs.
  T&& value() && { return std::get<0>(std::move(state_)); }
  const std::string& error() const { return std::get<1>(state_).message; }

 private:
  std::variant<T, Error> state_;
};

// A variant cannot hold void, so success is the default state, and error() is then an empty
// string.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error.message)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_; }

 private:
  std::string error_;
  bool failed_ = false;
};

inline Error fail(std::string message) { return Error{std::move(message)}; }

}  // namespace sanvelora
