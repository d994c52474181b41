/*
 * Turns a shell invocation into a consent record and posts it to the backend. The command handler
 * reads the arguments first, so one that fails to read ends the call before anything is sent; the
 * posting function then reports plain success or an error text.
 */
#include "consent/consent_command.hh"

#include "messages/backend_call.hh"
#include "shell/command_args.hh"

namespace sanvelora::consent {

Result<void> submit_consent_record(const online::OnlineSettings& settings, const ConsentRequest& request) {
  auto reply = messages::call_backend(settings, consent_function, consent_request_json(request), consent_failed);
  if (!reply) return Error{reply.error()};
  return {};
}

shell::Reply submit_consent(const shell::Invocation& inv) {
  ConsentRequest request;
  auto device_id = shell::args::text(inv, "deviceId");
  if (!device_id) return shell::Reply::fail(device_id.error());
  request.device_id = std::move(device_id).value();
  // The pairs hold pointers into `request`, so the loop writes straight into its fields.
  for (auto [key, target] : {std::pair{"clinicName", &request.clinic_name}, std::pair{"email", &request.email},
                             std::pair{"phone", &request.phone}}) {
    auto value = shell::args::optional_text(inv, key);
    if (!value) return shell::Reply::fail(value.error());
    *target = std::move(value).value();
  }
  auto sent = submit_consent_record(online::online_settings(), request);
  return sent ? shell::Reply::ok(nullptr) : shell::Reply::fail(sent.error());
}

}  // namespace sanvelora::consent
