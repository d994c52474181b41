#include "services/webdriver/request_guard.hh"

#include <algorithm>
#include <cctype>

namespace sanvelora::webdriver {

std::optional<std::string> refusal(const HttpRequest& request, std::uint16_t port) {
  if (request.header_count("Origin") > 0) {
    return "requests that carry an Origin header come from web pages and are refused";
  }
  if (request.header_count("Host") != 1) return "the request must name this server in exactly one Host header";
  std::string host = *request.header("Host");
  // Host names compare without regard to case; the port must be written as it is.
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::string at_port = ":" + std::to_string(port);
  if (host == "127.0.0.1" + at_port || host == "localhost" + at_port) return std::nullopt;
  return "the Host header must be 127.0.0.1" + at_port + " or localhost" + at_port;
}

}  // namespace sanvelora::webdriver
