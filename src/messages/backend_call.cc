/*
 * Builds a backend POST and sends it, turning the outcome into either the reply or a single error
 * text.
 */
#include "messages/backend_call.hh"

namespace sanvelora::messages {

http::Request backend_request(const online::OnlineSettings& settings, std::string_view path, std::string json_body) {
  // Base and path are joined as they stand, with no slash added, so `path` must bring its own
  // leading slash.
  auto request = online::online_request("POST", settings.backend_base + std::string(path), settings.request_deadline);
  request.headers = {"apikey: " + settings.backend_key, "Content-Type: application/json"};
  request.body = std::move(json_body);
  return request;
}

Result<online::OnlineReply> call_backend(const online::OnlineSettings& settings, std::string_view path,
                                         std::string json_body, std::string_view failure_prefix) {
  auto reply = online::send(backend_request(settings, path, std::move(json_body)));
  if (!reply) return Error{reply.error()};
  // With status 500, body "x" and prefix "failed to send message: ", the error is "failed to send
  // message: x".
  if (!online::is_success(reply.value().status)) return fail(std::string(failure_prefix) + reply.value().text);
  return reply;
}

}  // namespace sanvelora::messages
