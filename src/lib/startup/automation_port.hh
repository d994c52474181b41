#pragma once
// The WebDriver automation server's port, from the one environment variable the host reads.
#include <cstdint>
#include <optional>
#include <string_view>

namespace sanvelora::startup {

inline constexpr const char* automation_port_variable = "SANVELORA_WEBDRIVER_PORT";
inline constexpr std::uint16_t default_automation_port = 4445;

// An optional leading "+", then one or more ASCII digits and nothing else, value 0 to 65535.
// Anything else (unset, empty, blanks, a sign other than a leading "+", letters, too large)
// gives the default port; a wrong value is not reported.
std::uint16_t parse_automation_port(std::optional<std::string_view> value);

// Reads the variable from the environment and parses it.
std::uint16_t automation_port_from_environment();

}  // namespace sanvelora::startup
