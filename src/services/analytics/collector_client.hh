#pragma once
// Sends one batch to the collector (libcurl): a JSON POST, successful on a 2xx answer.
#include <chrono>
#include <functional>
#include <string>

#include "base/result.hh"

namespace sanvelora::analytics {

struct PostOptions {
  std::string user_agent;
  std::chrono::milliseconds timeout{10000};
  // Polled during the request; answering true aborts it.
  std::function<bool()> cancelled;
};

Result<void> post_batch(const std::string& url, const std::string& json_body, const PostOptions& options);

}  // namespace sanvelora::analytics
