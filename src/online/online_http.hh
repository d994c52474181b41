#pragma once
// How the online services make their requests: one new connection per call on the host's HTTP
// client, certificates always checked, a connect time-out of 30 s and a stall limit of 60 s
// without a byte arriving (a transfer that keeps moving is never cut), and no retry. The
// request's headers and body are never logged or put into an error text.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "lib/base/result.hh"
#include "lib/http/http_client.hh"

namespace sanvelora::online {

inline constexpr std::chrono::milliseconds connect_timeout{30'000};
inline constexpr std::chrono::seconds stall_timeout{60};

struct OnlineReply {
  long status = 0;
  std::vector<std::uint8_t> body;  // what arrived of the body
  // The body as text for an error line (see body_text.hh); empty when the body broke off.
  std::string text;

  std::string_view bytes() const { return {reinterpret_cast<const char*>(body.data()), body.size()}; }
};

// A request to `url` under the rules above.
http::Request online_request(std::string method, std::string url);

// The reply, also when its body broke off after the status arrived; a request that could not be
// carried out fails with the client's own description, without a prefix.
Result<OnlineReply> send(const http::Request& request);

bool is_success(long status);

}  // namespace sanvelora::online
