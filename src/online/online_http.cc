/*
 * Builds requests with fixed limits and turns what the HTTP client returns into an OnlineReply or
 * an error text. A caller makes a request with online_request, for an upload with a deadline from
 * upload_deadline, and hands it to send. An error status such as 400 is still a successful Result;
 * is_success tells it from a 2xx.
 */
#include "online/online_http.hh"

#include "online/body_text.hh"

namespace sanvelora::online {

http::Request online_request(std::string method, std::string url, std::chrono::milliseconds deadline) {
  http::Request request;
  request.method = std::move(method);
  request.url = std::move(url);
  request.connect_timeout = connect_timeout;
  request.stall_timeout = stall_timeout;
  request.total_timeout = deadline;
  request.max_redirects = 0;
  request.keep_status_of_broken_body = true;
  return request;
}

std::chrono::milliseconds upload_deadline(std::chrono::milliseconds deadline, std::uint64_t body_bytes) {
  // Adding one less than the divisor rounds up: 16385 bytes give 32768 / 16384 = 2 seconds, while
  // 0 bytes give none.
  const std::uint64_t seconds = (body_bytes + slowest_upload_bytes_per_second - 1) / slowest_upload_bytes_per_second;
  return deadline + std::chrono::seconds(seconds);
}

std::string deadline_passed(std::chrono::milliseconds deadline) {
  const auto seconds = std::chrono::ceil<std::chrono::seconds>(deadline).count();
  return "no complete answer within " + std::to_string(seconds) + " s; the request was given up";
}

std::string redirect_refused(long status) {
  return "the server answered " + std::to_string(status) + ", a redirect, which is not followed";
}

Result<OnlineReply> send(const http::Request& request) {
  const auto started = std::chrono::steady_clock::now();
  auto answer = http::perform(request);
  if (!answer) {
    // libcurl ends a request at its total time-out itself; say so in plain words.
    const bool past_deadline =
        request.total_timeout.count() > 0 && std::chrono::steady_clock::now() - started >= request.total_timeout;
    // With a total time-out of zero there is no deadline to name, so the client's own text is
    // kept.
    return fail(past_deadline ? deadline_passed(request.total_timeout) : answer.error());
  }
  http::Response& response = answer.value();
  // A 3xx without a target, such as a plain 304, passes as an ordinary reply.
  if (response.status >= 300 && response.status <= 399 && !response.redirect_url.empty()) {
    return fail(redirect_refused(response.status));
  }
  OnlineReply reply;
  reply.status = response.status;
  // Decoded before the move below takes the bytes out of `response`.
  if (response.body_complete) reply.text = body_text(response.body, response.content_type);
  reply.body = std::move(response.body);
  return reply;
}

bool is_success(long status) { return status >= 200 && status <= 299; }

}  // namespace sanvelora::online
