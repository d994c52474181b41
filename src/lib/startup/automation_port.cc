/*
 * Reads a port number from text or from the environment, with every unusable value ending in the
 * default port.
 */
#include "lib/startup/automation_port.hh"

#include <cstdlib>

namespace sanvelora::startup {

std::uint16_t parse_automation_port(std::optional<std::string_view> value) {
  // Bytes that are not ASCII digits (invalid UTF-8 included) never form a port.
  if (!value) return default_automation_port;
  std::string_view digits = *value;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return default_automation_port;
  std::uint32_t port = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return default_automation_port;
    port = port * 10 + static_cast<std::uint32_t>(c - '0');
    // Testing after each digit keeps the sum from overflowing: the largest value reached is 65535
    // * 10 + 9, and "99999999999" is already rejected at its fifth digit.
    if (port > 65535) return default_automation_port;
  }
  return static_cast<std::uint16_t>(port);
}

std::uint16_t automation_port_from_environment() {
  const char* value = std::getenv(automation_port_variable);
  if (value == nullptr) return parse_automation_port(std::nullopt);
  return parse_automation_port(std::string_view(value));
}

}  // namespace sanvelora::startup
