#pragma once
// A scope bounds the targets (URLs, paths) that a scoped host service may touch. Each value is a JSON
// object with one text member, "url" (a URL pattern) or "path" (a path pattern).
#include <vector>

#include <nlohmann/json.hpp>

namespace sanvelora::access {

using Json = nlohmann::json;

struct Scope {
  std::vector<Json> allowed;
  std::vector<Json> denied;
};

}  // namespace sanvelora::access
