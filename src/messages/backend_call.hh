#pragma once
// How the host calls a function of the maker's backend: a POST of one compact JSON object to the
// backend's base address followed by the function's path, with exactly two headers of our own —
// `apikey` with the publishable key and "Content-Type: application/json" — and no Authorization
// header. A 2xx status is success; any other status fails with the function's prefix followed by
// the reply body as text; a request that cannot be carried out fails with the HTTP client's own
// text, without a prefix. Nothing is retried and nothing is kept between calls.
#include <string>
#include <string_view>

#include "base/result.hh"
#include "online/online_http.hh"
#include "online/online_settings.hh"

namespace sanvelora::messages {

// The application tag every backend request carries as `app`.
inline constexpr std::string_view app_tag = "sanvelora";

// The request as it is sent (kept apart so that its headers can be checked without a server).
http::Request backend_request(const online::OnlineSettings& settings, std::string_view path, std::string json_body);

// The 2xx reply, or the error text described above.
Result<online::OnlineReply> call_backend(const online::OnlineSettings& settings, std::string_view path,
                                         std::string json_body, std::string_view failure_prefix);

}  // namespace sanvelora::messages
