#pragma once
// How the online services make their requests: one new connection per call on the host's HTTP
// client, certificates always checked, and no retry. Every request has a deadline for the whole
// of it, connecting included: the settings' `request_deadline` (30 s in the program), and for an
// upload one more second for every 16 KiB of its body. Past it the request ends with
// deadline_passed(…). Before that, 30 s to connect and 60 s without a byte arriving also end it.
// No redirect is followed, not even to the same server: a 3xx answer that points somewhere (it
// carries a Location) ends the request with redirect_refused(…), so that neither the OAuth
// client's secret, a code or a token, nor the backend's key and the clinic's details, is ever
// sent on to another address. The request's headers and body are never logged or put into an
// error text.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "base/http/http_client.hh"
#include "base/result.hh"

namespace sanvelora::online {

inline constexpr std::chrono::milliseconds connect_timeout{30'000};
inline constexpr std::chrono::seconds stall_timeout{60};
// The slowest upload an upload's deadline allows for, on top of the settings' deadline.
inline constexpr std::uint64_t slowest_upload_bytes_per_second = 16 * 1024;

struct OnlineReply {
  long status = 0;
  std::vector<std::uint8_t> body;  // what arrived of the body
  // The body as text for an error line (see body_text.hh); empty when the body broke off.
  std::string text;

  std::string_view bytes() const { return {reinterpret_cast<const char*>(body.data()), body.size()}; }
};

// A request to `url` under the rules above, to be done within `deadline`.
http::Request online_request(std::string method, std::string url, std::chrono::milliseconds deadline);

// The deadline of an upload of `body_bytes`: `deadline` and a second for every 16 KiB begun.
std::chrono::milliseconds upload_deadline(std::chrono::milliseconds deadline, std::uint64_t body_bytes);

// "no complete answer within 30 s; the request was given up" (whole seconds, rounded up).
std::string deadline_passed(std::chrono::milliseconds deadline);
// "the server answered 307, a redirect, which is not followed".
std::string redirect_refused(long status);

// The reply, also when its body broke off after the status arrived; a request that could not be
// carried out fails with the client's own description, without a prefix, or with one of the two
// texts above.
Result<OnlineReply> send(const http::Request& request);

bool is_success(long status);

}  // namespace sanvelora::online
