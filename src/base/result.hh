#pragma once
// Errors are values inside the host: a Result holds either a value or an error. The error is one
// line of English text (Error) unless a part of the host needs more, as the WebDriver server does
// with its protocol's error code beside the text.
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace sanvelora {

struct Error {
  std::string message;
};

template <class T, class E = Error>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  // The text of an Error; any other error type whole.
  const auto& error() const {
    if constexpr (std::is_same_v<E, Error>) {
      return std::get<1>(state_).message;
    } else {
      return std::get<1>(state_);
    }
  }

 private:
  std::variant<T, E> state_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(E error) : error_(std::move(error)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const auto& error() const {
    if constexpr (std::is_same_v<E, Error>) {
      return error_.message;
    } else {
      return error_;
    }
  }

 private:
  E error_{};
  bool failed_ = false;
};

inline Error fail(std::string message) { return Error{std::move(message)}; }

}  // namespace sanvelora
