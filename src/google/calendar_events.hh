#pragma once
// Events in the connected account's primary calendar: one insert per create call, one delete by
// id, each with the bearer token of get_valid_access_token. Nothing is kept between calls.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hh"
#include "google/access_token.hh"

namespace sanvelora::google {

inline constexpr std::string_view calendar_events_path = "/calendar/v3/calendars/primary/events";
inline constexpr std::string_view create_event_failed = "failed to create calendar event: ";
inline constexpr std::string_view delete_event_failed = "failed to delete calendar event: ";

struct CalendarEvent {
  std::string title;
  std::optional<std::string> description;
  std::optional<std::string> location;
  std::string start_iso;  // sent as given
  std::string end_iso;
};

// Compact, members summary, description, location, start, end; an absent description or location
// is left out, an empty one sent as "". Both instants carry `time_zone`.
std::string calendar_event_body(const CalendarEvent& event, const std::string& time_zone);

// Every byte but ASCII letters, digits and "-", ".", "_", "~" as %XX, so the id stays one segment.
std::string percent_encode_segment(std::string_view text);

// The new event's id. `time_zone` is asked once, only after a token was obtained.
Result<std::string> create_calendar_event(const TokenPorts& ports, const CalendarEvent& event,
                                          const std::function<std::string()>& time_zone);

// 2xx, 404 and 410 are success (the event is gone either way); the body of a success is not read.
Result<void> delete_calendar_event(const TokenPorts& ports, const std::string& event_id);

}  // namespace sanvelora::google
