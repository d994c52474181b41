#pragma once
// The updater's own HTTP client (libcurl): one GET of a manifest or a package, with the body
// streamed into memory and reported chunk by chunk. Only http and https are fetched, also across
// redirects, since the URLs come from a downloaded manifest.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lib/result.hh"

namespace sanvelora::updater {

struct HttpGetOptions {
  std::string user_agent;
  std::chrono::seconds connect_timeout{30};
  // Whole-transfer limit; zero for none (packages may take long on a slow line).
  std::chrono::seconds total_timeout{0};
  // The transfer is given up when no byte arrives for this long.
  std::chrono::seconds stall_timeout{60};
};

struct HttpGetObserver {
  // Called once when the body starts (or, for an empty body, when the transfer ends), with the
  // length the server announced, if it announced one.
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  // Called for every chunk of the body as it arrives.
  std::function<void(std::size_t chunk_length)> chunk;
  // Polled during the transfer; answering true aborts it.
  std::function<bool()> cancelled;
};

// The body of a 2xx answer. A status of 400 or more, a transport failure or a cancel fails with
// libcurl's one-line description.
Result<std::vector<std::uint8_t>> http_get(const std::string& url, const HttpGetOptions& options,
                                           const HttpGetObserver& observer = {});

}  // namespace sanvelora::updater
