#pragma once
// The script that gives every top-level page its `window.__host`.
#include <string>

namespace sanvelora::shell {

inline constexpr const char* bridge_handler_name = "__sanvelora";

// `token` is the per-process secret that ties invocations to the script the shell injected.
std::string bridge_script(const std::string& token);

}  // namespace sanvelora::shell
