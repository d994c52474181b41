#pragma once
// One usage event as the service queues and sends it, and the JSON batch that carries events to
// the collector:
//   POST <collector>   Content-Type: application/json
//   {"appKey": "EU01-0123456789", "sentAt": "2025-06-01T12:00:10.000Z",
//    "events": [{"name": "app_started", "props": {"deviceId": "…"},
//                "timestamp": "2025-06-01T12:00:00.123Z", "appVersion": "1.13.0", "sessionId": "<uuid>"}]}
#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.hh"

namespace sanvelora::analytics {

struct AnalyticsEvent {
  std::string name;
  nlohmann::json props;  // object of text or number values
  std::string timestamp;
};

// An event of this size or more (name and properties written as JSON) is refused, so that the
// bounded queue also bounds memory.
inline constexpr std::size_t kMaxEventBytes = 8 * 1024;

// Reads the arguments of `analytics.track_event`: {name: text, props?: object of text/number}.
Result<AnalyticsEvent> event_from_args(const nlohmann::json& args, std::chrono::system_clock::time_point now);

struct BatchContext {
  std::string app_key;
  std::string app_version;
  std::string session_id;
};

nlohmann::json batch_body(const BatchContext& context, const std::vector<AnalyticsEvent>& events,
                          std::chrono::system_clock::time_point sent_at);

// "2025-06-01T12:00:00.123Z".
std::string iso_utc_millis(std::chrono::system_clock::time_point t);

}  // namespace sanvelora::analytics
