/*
 * Writes the send and list bodies on top of a shared head of action, app and device.
 */
#include "messages/message_requests.hh"

#include <nlohmann/json.hpp>

#include "messages/backend_call.hh"

namespace sanvelora::messages {

namespace {

using Ordered = nlohmann::ordered_json;

// Invalid UTF-8 is replaced with U+FFFD; with the default handler, dump would throw. The indent of
// -1 keeps everything on one line.
std::string compact(const Ordered& body) { return body.dump(-1, ' ', false, Ordered::error_handler_t::replace); }

// ordered_json keeps insertion order, so the order of these assignments is the order sent.
Ordered head(std::string_view action, const std::string& device_id) {
  Ordered body;
  body["action"] = action;
  body["app"] = app_tag;
  body["device_id"] = device_id;
  return body;
}

}  // namespace

std::string send_message_json(const SendMessageRequest& request) {
  Ordered body = head("send", request.device_id);
  if (request.contact_name) body["contactName"] = *request.contact_name;
  if (request.phone) body["phone"] = *request.phone;
  body["body"] = request.body;
  return compact(body);
}

std::string list_messages_json(const std::string& device_id) { return compact(head("list", device_id)); }

}  // namespace sanvelora::messages
