#include "online/online_http.hh"

#include "online/body_text.hh"

namespace sanvelora::online {

http::Request online_request(std::string method, std::string url) {
  http::Request request;
  request.method = std::move(method);
  request.url = std::move(url);
  request.connect_timeout = connect_timeout;
  request.stall_timeout = stall_timeout;
  request.total_timeout = std::chrono::milliseconds{0};
  request.keep_status_of_broken_body = true;
  return request;
}

Result<OnlineReply> send(const http::Request& request) {
  auto answer = http::perform(request);
  if (!answer) return Error{answer.error()};
  http::Response& response = answer.value();
  OnlineReply reply;
  reply.status = response.status;
  if (response.body_complete) reply.text = body_text(response.body, response.content_type);
  reply.body = std::move(response.body);
  return reply;
}

bool is_success(long status) { return status >= 200 && status <= 299; }

}  // namespace sanvelora::online
