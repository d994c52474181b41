/*
 * Turns the arguments of a track call into a checked, time-stamped event, and a list of such
 * events into the JSON body of one batch. Checks stop at the first failure and return its reason.
 * Both the event time and the batch's sending time are passed in by the caller and formatted by
 * the same function.
 */
#include "services/analytics/analytics_event.hh"

#include <ctime>

namespace sanvelora::analytics {

using nlohmann::json;

std::string iso_utc_millis(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  // Division truncates toward zero, so times before 1970 need the second below: -1 ms gives second
  // 0 and remainder -1, corrected to second -1 and 999 ms, or 1969-12-31T23:59:59.999Z.
  if (ms % 1000 < 0) --secs;
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>((ms % 1000 + 1000) % 1000));
  return buf;
}

Result<AnalyticsEvent> event_from_args(const json& args, std::chrono::system_clock::time_point now) {
  if (!args.is_object()) return fail("analytics event arguments must be an object");
  auto name = args.find("name");
  if (name == args.end() || !name->is_string() || name->get_ref<const std::string&>().empty())
    return fail("analytics event name must be a non-empty text");

  json props = json::object();
  // A null props counts as absent and leaves the empty object.
  if (auto p = args.find("props"); p != args.end() && !p->is_null()) {
    if (!p->is_object()) return fail("analytics event props must be an object of text or number values");
    for (const auto& [key, value] : p->items())
      if (!value.is_string() && !value.is_number())
        return fail("analytics event property " + key + " must be a text or a number");
    props = *p;
  }

  AnalyticsEvent event{name->get<std::string>(), std::move(props), iso_utc_millis(now)};
  // Empty props still count 2 bytes as "{}", so a name of 8189 bytes passes and one of 8190
  // reaches the limit.
  if (event.name.size() + event.props.dump().size() >= kMaxEventBytes) return fail("analytics event is too large");
  return event;
}

json batch_body(const BatchContext& context, const std::vector<AnalyticsEvent>& events,
                std::chrono::system_clock::time_point sent_at) {
  json list = json::array();
  for (const AnalyticsEvent& e : events)
    list.push_back({{"name", e.name},
                    {"props", e.props},
                    {"timestamp", e.timestamp},
                    {"appVersion", context.app_version},
                    {"sessionId", context.session_id}});
  return {{"appKey", context.app_key}, {"sentAt", iso_utc_millis(sent_at)}, {"events", std::move(list)}};
}

}  // namespace sanvelora::analytics
