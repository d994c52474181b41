#pragma once
// The script that gives every top-level page its `window.__host` (invocations and host events)
// and `window.__hostPost` (one-way messages to a named handler of the host).
#include <string>
#include <string_view>

namespace sanvelora::shell {

inline constexpr const char* bridge_handler_name = "__sanvelora";
inline constexpr const char* one_way_handler_name = "__sanvelora_post";

// The prompt through which the script asks, before any script of the page runs, for the token of
// the view it runs in. The shell answers it from that view's own dialog signal, so the token
// names the view on the host's side whatever the page does later.
inline constexpr std::string_view bridge_token_prompt = "\u2063sanvelora-bridge-token";

std::string bridge_script();

}  // namespace sanvelora::shell
