#pragma once
// The page script of the automation bridge: it relays the page's console messages, uncaught
// errors and unhandled promise rejections to the host through `window.__hostPost`, while the
// console keeps working as before.
#include <string>

namespace sanvelora::automation {

inline constexpr const char* console_handler_name = "automation.log";

std::string console_relay_script();

}  // namespace sanvelora::automation
