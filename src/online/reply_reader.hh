#pragma once
// The strict reading of a service's reply body (and of other JSON kept by the host) into records. The body must hold
// exactly one JSON value, optionally surrounded by spaces, tabs, carriage returns and line feeds. Objects keep every
// member in the order written, duplicates included, because nlohmann::json would keep only the last of a duplicated key
// and a record must fail on a listed member that occurs twice.
//
// Failure texts follow the host's decoder wording: "invalid type: <what was found>, expected
// <what the record wanted>", "missing field `x`", "duplicate field `x`", "trailing characters at
// line L column C", or the JSON syntax error with its position.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/result.hh"
#include "shell/invocation.hh"

namespace sanvelora::online {

// The HTTP client's description of a success body that cannot be decoded, before the reason.
inline constexpr std::string_view reply_decode_failure = "could not decode the reply body: ";

}  // namespace sanvelora::online

namespace sanvelora::online::reply {

// One JSON value of a reply body. Values nested deeper than any record reaches are kept by kind
// only (their contents are dropped): they are either skipped or reported by their kind.
struct Value {
  enum class Kind { Scalar, Array, Object };
  Kind kind = Kind::Scalar;
  shell::Json scalar;                                  // Kind::Scalar: null, boolean, number or string
  std::vector<Value> items;                            // Kind::Array
  std::vector<std::pair<std::string, Value>> members;  // Kind::Object, in written order
};

// The one value of `body`, or the syntax error.
Result<Value> read_body(std::string_view body);

// How a value is named in a type-mismatch reason ("string \"x\"", "integer `5`", "null", "map", …).
std::string describe(const Value& value);

Result<std::string> read_text(const Value& value);
// A string, or null for none.
Result<std::optional<std::string>> read_optional_text(const Value& value);
// A JSON integer from 0 to 2^64-1 written without a sign, a fraction or an exponent ("5", not
// "5.0", "5e0" or "-5").
Result<std::uint64_t> read_u64(const Value& value);
// Any JSON number, integers included, as a 64-bit float.
Result<double> read_number(const Value& value);

// A JSON array whose every element reads with `read_element`; the first failing element fails the
// list.
template <class Read>
auto read_list(const Value& value, Read read_element)
    -> Result<std::vector<std::decay_t<decltype(read_element(value).value())>>> {
  using Element = std::decay_t<decltype(read_element(value).value())>;
  if (value.kind != Value::Kind::Array) return fail("invalid type: " + describe(value) + ", expected a sequence");
  std::vector<Element> list;
  list.reserve(value.items.size());
  for (const Value& item : value.items) {
    auto element = read_element(item);
    if (!element) return Error{element.error()};
    list.push_back(std::move(element).value());
  }
  return list;
}

// One listed member of a record: its exact name, whether a record without it fails, and what to do
// with its value.
struct Member {
  std::string_view name;
  bool required;
  std::function<Result<void>(const Value&)> read;
};

// Stores what `read` makes of a member's value into `target`.
template <class T, class Read>
std::function<Result<void>(const Value&)> into(T& target, Read read) {
  return [&target, read](const Value& value) -> Result<void> {
    auto read_value = read(value);
    if (!read_value) return Error{read_value.error()};
    target = std::move(read_value).value();
    return {};
  };
}

// Reads `value` as the record `record_name` (used in "expected struct <name>"): members in any
// order, unlisted members skipped, each listed member at most once, required members present.
Result<void> read_record(const Value& value, std::string_view record_name, const std::vector<Member>& members);

}  // namespace sanvelora::online::reply
