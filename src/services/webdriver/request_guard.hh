#pragma once
// Who may talk to the automation server. It listens on 127.0.0.1 only, and that alone does not
// keep out a web page in a browser on the same computer: a page can send requests to loopback
// addresses, or reach them under a name of its own that resolves there (DNS rebinding). So a
// request must name this server in its Host header, as 127.0.0.1 or localhost at the listening
// port, and must carry no Origin header, which browsers add to the requests that pages make.
#include <cstdint>
#include <optional>
#include <string>

#include "services/webdriver/http_request.hh"

namespace sanvelora::webdriver {

// Why the request is refused, or nullopt when it is let in.
std::optional<std::string> refusal(const HttpRequest& request, std::uint16_t port);

}  // namespace sanvelora::webdriver
