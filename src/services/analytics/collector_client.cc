#include "services/analytics/collector_client.hh"

#include "base/http/http_client.hh"

namespace sanvelora::analytics {

Result<void> post_batch(const std::string& url, const std::string& json_body, const PostOptions& options) {
  http::Request request;
  request.method = "POST";
  request.url = url;
  request.headers = {"Content-Type: application/json"};
  request.body = json_body;
  request.user_agent = options.user_agent;
  request.total_timeout = options.timeout;
  // The collector's answer is not read; a small cap keeps a misbehaving one from costing memory.
  request.max_body_bytes = 64u << 10;
  request.max_redirects = 0;
  http::Observer observer;
  observer.cancelled = options.cancelled;
  auto answer = http::perform(request, observer);
  if (!answer) return fail(answer.error());
  const long status = answer.value().status;
  if (status < 200 || status > 299) return fail("the collector answered HTTP " + std::to_string(status));
  return {};
}

}  // namespace sanvelora::analytics
