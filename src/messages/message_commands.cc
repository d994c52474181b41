/*
 * Carries the two support-message commands from the page to the backend and back. Each command
 * reads its arguments, passes them with the compiled-in settings to a function that posts the JSON
 * body through call_backend, and maps the result to a shell reply. Taking the settings as a
 * parameter lets those inner functions run against another server.
 */
#include "messages/message_commands.hh"

#include "messages/backend_call.hh"
#include "shell/command_args.hh"

namespace sanvelora::messages {

Result<void> send_support_message(const online::OnlineSettings& settings, const SendMessageRequest& request) {
  auto reply = call_backend(settings, message_function, send_message_json(request), send_failed);
  if (!reply) return Error{reply.error()};
  // A 204 with no body, or a 201 whose body is not JSON, therefore still counts as sent.
  return {};
}

Result<MessagesThread> load_messages_thread(const online::OnlineSettings& settings, const std::string& device_id) {
  auto reply = call_backend(settings, message_function, list_messages_json(device_id), load_failed);
  if (!reply) return Error{reply.error()};
  // A 2xx reply that does not decode returns the parser's own error, without `load_failed` in
  // front.
  return parse_messages_thread(reply.value().bytes());
}

shell::Reply send_message(const shell::Invocation& inv) {
  // Arguments are read one at a time and the first bad one is answered at once, so nothing is
  // posted unless all four are good.
  auto device_id = shell::args::text(inv, "deviceId");
  if (!device_id) return shell::Reply::fail(device_id.error());
  auto contact_name = shell::args::optional_text(inv, "contactName");
  if (!contact_name) return shell::Reply::fail(contact_name.error());
  auto phone = shell::args::optional_text(inv, "phone");
  if (!phone) return shell::Reply::fail(phone.error());
  auto body = shell::args::text(inv, "body");
  if (!body) return shell::Reply::fail(body.error());
  // The braces fill SendMessageRequest by position, so the values must keep the order of its
  // fields.
  auto sent =
      send_support_message(online::online_settings(), {std::move(device_id).value(), std::move(contact_name).value(),
                                                       std::move(phone).value(), std::move(body).value()});
  return sent ? shell::Reply::ok(nullptr) : shell::Reply::fail(sent.error());
}

shell::Reply list_messages(const shell::Invocation& inv) {
  auto device_id = shell::args::text(inv, "deviceId");
  if (!device_id) return shell::Reply::fail(device_id.error());
  auto thread = load_messages_thread(online::online_settings(), device_id.value());
  return thread ? shell::Reply::encoded(messages_thread_json(thread.value())) : shell::Reply::fail(thread.error());
}

}  // namespace sanvelora::messages
