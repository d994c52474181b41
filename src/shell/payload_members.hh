#pragma once
// Reading the members of a host-service invocation's JSON arguments, for operations whose
// arguments are all optional and fall back to defaults.
#include <string>

#include "shell/invocation.hh"

namespace sanvelora::shell {

// The argument object, or an empty object when the payload is raw bytes or not an object.
inline const Json& payload_object(const Invocation& inv) {
  static const Json empty = Json::object();
  const auto* payload = std::get_if<Json>(&inv.payload);
  return payload && payload->is_object() ? *payload : empty;
}

// The text member `key`, or "" when it is missing or not text.
inline std::string text_member(const Json& args, const char* key) {
  auto it = args.find(key);
  return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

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
