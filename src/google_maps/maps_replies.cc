#include "google_maps/maps_replies.hh"

#include "google_maps/maps_records.hh"
#include "google_maps/maps_results.hh"

namespace sanvelora::google_maps {

namespace {

bool is_success(int status) { return status >= 200 && status <= 299; }

// The body as text for an error line. Error texts travel to the page as JSON strings, so bytes that
// are not UTF-8 become U+FFFD here rather than failing the reply later.
std::string body_text(std::string_view body) {
  const std::string written =
      shell::Json(std::string(body)).dump(-1, ' ', false, shell::Json::error_handler_t::replace);
  return shell::Json::parse(written).get<std::string>();
}

Error status_failure(std::string_view prefix, std::string_view body) {
  return fail(std::string(prefix) + body_text(body));
}

Error decode_failure(const std::string& reason) { return fail(std::string(reply_decode_failure) + reason); }

bool is_precise(const std::string& location_type) {
  return location_type == "ROOFTOP" || location_type == "RANGE_INTERPOLATED";
}

}  // namespace

Result<std::string> geocode_address_reply(int status, std::string_view body) {
  if (!is_success(status)) return status_failure(geocode_address_prefix, body);
  auto reply = parse_geocode_api_response(body);
  if (!reply) return decode_failure(reply.error());
  const GeocodeApiResponse& r = reply.value();
  // Only one unambiguous, precisely placed match is an answer; anything else is no match, and the
  // status word is not reported.
  if (r.status != "OK" || r.results.size() != 1 || !is_precise(r.results.front().geometry.location_type)) {
    return serialize_optional_geocode_result(std::nullopt);
  }
  return serialize_geocode_result(geocode_result_from(r.results.front()));
}

Result<std::string> reverse_geocode_reply(int status, std::string_view body) {
  if (!is_success(status)) return status_failure(reverse_geocode_prefix, body);
  auto reply = parse_geocode_api_response(body);
  if (!reply) return decode_failure(reply.error());
  const GeocodeApiResponse& r = reply.value();
  if (r.status != "OK") return fail("no address found for this location (status: " + r.status + ")");
  if (r.results.empty()) return fail("no address found for this location");
  return serialize_geocode_result(geocode_result_from(r.results.front()));
}

Result<std::string> place_details_reply(int status, std::string_view body) {
  if (!is_success(status)) return status_failure(place_details_prefix, body);
  auto reply = parse_place_details_api_response(body);
  if (!reply) return decode_failure(reply.error());
  return serialize_geocode_result(geocode_result_from(reply.value()));
}

Result<std::string> places_autocomplete_reply(int status, std::string_view body) {
  if (!is_success(status)) return status_failure(places_autocomplete_prefix, body);
  auto reply = parse_autocomplete_api_response(body);
  if (!reply) return decode_failure(reply.error());
  return serialize_place_suggestions(place_suggestions_from(reply.value()));
}

}  // namespace sanvelora::google_maps
