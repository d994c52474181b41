#pragma once
// Reading the argument object of an invocation and its members: the one place where host code
// takes apart what a page sent as arguments.
#include <optional>
#include <string>

#include "shell/invocation.hh"

namespace sanvelora::shell {

// The argument object, or nullptr when the payload is raw bytes or not a JSON object.
inline const Json* argument_object(const Invocation& inv) {
  const auto* payload = std::get_if<Json>(&inv.payload);
  return payload && payload->is_object() ? payload : nullptr;
}

// The argument object, or an empty object when there is none (for operations whose arguments are
// all optional and fall back to defaults).
inline const Json& payload_object(const Invocation& inv) {
  static const Json empty = Json::object();
  const Json* args = argument_object(inv);
  return args ? *args : empty;
}

// The text member `key`, or nothing when it is missing or not text.
inline std::optional<std::string> text_argument(const Json& args, const char* key) {
  auto it = args.find(key);
  if (it == args.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// The text member `key`, or "" when it is missing or not text.
inline std::string text_member(const Json& args, const char* key) { return text_argument(args, key).value_or(""); }

// The boolean member `key`, or `fallback` when it is missing or not a boolean.
inline bool bool_member(const Json& args, const char* key, bool fallback) {
  auto it = args.find(key);
  return it != args.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// The member `key`, or null.
inline Json member(const Json& args, const char* key) {
  auto it = args.find(key);
  return it != args.end() ? *it : Json();
}

}  // namespace sanvelora::shell
