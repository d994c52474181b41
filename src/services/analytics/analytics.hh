#pragma once
// The usage-analytics host service. Its one operation, for the main window:
//   analytics.track_event {name: text, props?: object of text or number} -> null
// answers as soon as the event is queued. A periodic task on the host runtime sends the queue in
// batches to the collector of the application key's region. A batch that cannot be sent is
// dropped, with one line on the standard error stream per run of failures; the queue is bounded,
// so neither a slow nor an absent collector holds up the interface or grows memory.
#include <memory>

#include <nlohmann/json.hpp>

#include "base/result.hh"
#include "services/analytics/analytics_settings.hh"
#include "shell/operation.hh"

namespace asio {
class io_context;
}

namespace sanvelora::analytics {

class Analytics {
 public:
  // `runtime` runs the sending task and must outlive the service.
  Analytics(asio::io_context& runtime, AnalyticsSettings settings);
  // Stops the sending task; a request in flight is abandoned. Does not wait for the runtime.
  ~Analytics();
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  // Validates and queues one event ({name, props}).
  Result<void> track(const nlohmann::json& args);
  std::size_t queued() const;

  shell::Operations operations();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace sanvelora::analytics
