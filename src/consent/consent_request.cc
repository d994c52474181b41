/*
 * Writes the consent record as compact JSON, with null for absent values. The ordered JSON type
 * keeps the members as assigned, where the default type would sort them by key.
 */
#include "consent/consent_request.hh"

#include <nlohmann/json.hpp>

#include "messages/backend_call.hh"

namespace sanvelora::consent {

namespace {

using Ordered = nlohmann::ordered_json;

Ordered text_or_null(const std::optional<std::string>& text) { return text ? Ordered(*text) : Ordered(nullptr); }

}  // namespace

std::string consent_request_json(const ConsentRequest& request) {
  Ordered body;
  body["app"] = messages::app_tag;
  body["device_id"] = request.device_id;
  body["clinic_name"] = text_or_null(request.clinic_name);
  body["email"] = text_or_null(request.email);
  body["phone"] = text_or_null(request.phone);
  // Invalid UTF-8 is replaced by U+FFFD; the default handler would throw.
  return body.dump(-1, ' ', false, Ordered::error_handler_t::replace);
}

}  // namespace sanvelora::consent
