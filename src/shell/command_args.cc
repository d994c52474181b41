/*
 * Reads single arguments out of an invocation's JSON payload by type, and turns each failure into
 * one worded error. The readers share one path: member finds the value or says that the payload is
 * raw bytes, then the reader decides what a null pointer, a JSON null or a wrong type means for
 * it. missing and mismatch both pass through invalid, which puts the key and command in front.
 * describe supplies the words for the value found.
 */
#include "shell/command_args.hh"

#include "shell/payload_members.hh"

namespace sanvelora::shell::args {

namespace {

Error invalid(const shell::Invocation& inv, std::string_view key, const std::string& reason) {
  return fail("invalid args `" + std::string(key) + "` for command `" + inv.name + "`: " + reason);
}

// The member under `key`, nullptr when absent; an error when the payload is raw bytes.
Result<const shell::Json*> member(const shell::Invocation& inv, std::string_view key) {
  if (std::holds_alternative<shell::Bytes>(inv.payload)) {
    return invalid(inv, key, "expected named arguments in a JSON object, found raw bytes");
  }
  const shell::Json* payload = shell::argument_object(inv);
  // No object at all counts as an object without the key, so the caller reports a missing argument
  // or takes it as absent.
  if (payload == nullptr) return static_cast<const shell::Json*>(nullptr);
  auto it = payload->find(std::string(key));
  if (it == payload->end()) return static_cast<const shell::Json*>(nullptr);
  // Points into the payload of the invocation, so it holds only as long as that does.
  return &*it;
}

Error missing(const shell::Invocation& inv, std::string_view key) {
  return invalid(inv, key, "command " + inv.name + " missing required key " + std::string(key));
}

Error mismatch(const shell::Invocation& inv, std::string_view key, const shell::Json& found, const char* expected) {
  return invalid(inv, key, "invalid type: " + describe(found) + ", expected " + expected);
}

}  // namespace

std::string describe(const shell::Json& value) {
  switch (value.type()) {
    case shell::Json::value_t::null: return "null";
    case shell::Json::value_t::boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case shell::Json::value_t::number_integer:
    case shell::Json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
    case shell::Json::value_t::number_float: return "floating point `" + value.dump() + "`";
    // dump adds the quotes and escapes, so the text x reads as string "x".
    case shell::Json::value_t::string: return "string " + value.dump();
    case shell::Json::value_t::array:
    case shell::Json::value_t::binary:  // a list of byte values, kept compact by the envelope
      return "sequence";
    case shell::Json::value_t::object: return "map";
    default: return "value";
  }
}

Result<std::string> text(const shell::Invocation& inv, std::string_view key) {
  auto m = member(inv, key);
  if (!m) return Error{m.error()};
  // A missing key and a null differ here: null goes on to the type check and reads "invalid type:
  // null".
  if (m.value() == nullptr) return missing(inv, key);
  if (!m.value()->is_string()) return mismatch(inv, key, *m.value(), "a string");
  return m.value()->get<std::string>();
}

Result<std::optional<std::string>> optional_text(const shell::Invocation& inv, std::string_view key) {
  auto m = member(inv, key);
  if (!m) return Error{m.error()};
  if (m.value() == nullptr || m.value()->is_null()) return std::optional<std::string>();
  if (!m.value()->is_string()) return mismatch(inv, key, *m.value(), "a string");
  return std::optional<std::string>(m.value()->get<std::string>());
}

Result<double> number(const shell::Invocation& inv, std::string_view key) {
  auto m = member(inv, key);
  if (!m) return Error{m.error()};
  if (m.value() == nullptr) return missing(inv, key);
  if (!m.value()->is_number()) return mismatch(inv, key, *m.value(), "f64");
  return m.value()->get<double>();
}

Result<std::vector<std::uint8_t>> byte_list(const shell::Invocation& inv, std::string_view key) {
  auto m = member(inv, key);
  if (!m) return Error{m.error()};
  if (m.value() == nullptr) return missing(inv, key);
  const shell::Json& list = *m.value();
  // Binary values are bytes already, so the range check below is not needed.
  if (list.is_binary()) return static_cast<const std::vector<std::uint8_t>&>(list.get_binary());
  if (!list.is_array()) return mismatch(inv, key, list, "a sequence");
  std::vector<std::uint8_t> bytes;
  bytes.reserve(list.size());
  for (const auto& item : list) {
    // Parsed JSON holds non-negative numbers as unsigned, but a value built from a C++ int is
    // signed, so both kinds are taken. The sign is tested before the read as unsigned, where -1
    // would become a huge number.
    if (item.is_number_unsigned() || (item.is_number_integer() && item.get<std::int64_t>() >= 0)) {
      const auto v = item.get<std::uint64_t>();
      if (v > 255) return invalid(inv, key, "invalid value: integer `" + item.dump() + "`, expected u8");
      bytes.push_back(static_cast<std::uint8_t>(v));
    } else if (item.is_number_integer()) {
      // Only negative integers reach this; fractions, strings and nulls are type mismatches
      // instead.
      return invalid(inv, key, "invalid value: integer `" + item.dump() + "`, expected u8");
    } else {
      return mismatch(inv, key, item, "u8");
    }
  }
  return bytes;
}

Result<ByteArgument> byte_argument(const shell::Invocation& inv, std::string_view key) {
  auto m = member(inv, key);
  // Errors are left to byte_list, which looks the member up again, so both functions word a
  // failure alike.
  if (m && m.value() != nullptr && m.value()->is_binary()) {
    return ByteArgument{&static_cast<const std::vector<std::uint8_t>&>(m.value()->get_binary()), {}};
  }
  auto list = byte_list(inv, key);
  if (!list) return Error{list.error()};
  return ByteArgument{nullptr, std::move(list).value()};
}

}  // namespace sanvelora::shell::args
