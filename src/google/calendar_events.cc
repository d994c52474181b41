/*
 * Creates and deletes events over Google's Calendar REST interface. Both calls obtain a token
 * first, which may itself refresh and save one, then send a single calendar request and judge the
 * reply by its status before using its body. Creating returns the id read from the reply; deleting
 * returns plain success or an error.
 */
#include "google/calendar_events.hh"

#include <nlohmann/json.hpp>

#include "google/drive_upload.hh"
#include "online/online_http.hh"

namespace sanvelora::google {

namespace {

using OrderedJson = nlohmann::ordered_json;

// The instant is neither parsed nor checked, so a malformed one goes out as it stands.
OrderedJson event_date_time(const std::string& instant, const std::string& time_zone) {
  OrderedJson value;
  value["dateTime"] = instant;
  value["timeZone"] = time_zone;
  return value;
}

}  // namespace

std::string calendar_event_body(const CalendarEvent& event, const std::string& time_zone) {
  OrderedJson body;
  body["summary"] = event.title;
  if (event.description) body["description"] = *event.description;
  if (event.location) body["location"] = *event.location;
  body["start"] = event_date_time(event.start_iso, time_zone);
  body["end"] = event_date_time(event.end_iso, time_zone);
  // Invalid UTF-8 becomes U+FFFD here, where the default handler would throw.
  return body.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

std::string percent_encode_segment(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // char may be signed; without the cast a byte such as 0xC3 could be negative and index outside
    // `hex`.
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (unreserved) {
      out += c;
    } else {
      // The high four bits come first: a slash is 0x2F and becomes %2F, and the two UTF-8 bytes of
      // ë become %C3%AB.
      out += '%';
      out += hex[byte >> 4];
      out += hex[byte & 0xF];
    }
  }
  return out;
}

Result<std::string> create_calendar_event(const TokenPorts& ports, const CalendarEvent& event,
                                          const std::function<std::string()>& time_zone) {
  auto token = get_valid_access_token(ports);
  // Token errors such as "not_connected" pass through without the calendar prefix, so callers can
  // still compare them.
  if (!token) return Error{token.error()};
  auto request = online::online_request("POST", ports.settings.google_api_base + std::string(calendar_events_path),
                                        ports.settings.request_deadline);
  request.headers = {"Authorization: Bearer " + token.value(), "Content-Type: application/json"};
  request.body = calendar_event_body(event, time_zone());
  auto answer = online::send(request);
  if (!answer) return Error{answer.error()};
  if (!online::is_success(answer.value().status)) return fail(std::string(create_event_failed) + answer.value().text);
  return parse_created_id(answer.value().bytes(), "CalendarEventCreated");
}

Result<void> delete_calendar_event(const TokenPorts& ports, const std::string& event_id) {
  auto token = get_valid_access_token(ports);
  if (!token) return Error{token.error()};
  // Without the encoding, a slash in the id would add a path level and a question mark would start
  // a query.
  auto request = online::online_request(
      "DELETE",
      ports.settings.google_api_base + std::string(calendar_events_path) + "/" + percent_encode_segment(event_id),
      ports.settings.request_deadline);
  request.headers = {"Authorization: Bearer " + token.value()};
  auto answer = online::send(request);
  if (!answer) return Error{answer.error()};
  const long status = answer.value().status;
  // Counting 404 and 410 as success makes the delete repeatable: a second call for the same id
  // doesn't fail for finding it gone.
  if (online::is_success(status) || status == 404 || status == 410) return {};
  return fail(std::string(delete_event_failed) + answer.value().text);
}

}  // namespace sanvelora::google
