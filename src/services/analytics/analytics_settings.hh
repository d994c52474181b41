#pragma once
// What the usage-analytics service works with. The program uses the build's values (options
// SANVELORA_ANALYTICS_KEY and, for tests of the whole program, SANVELORA_ANALYTICS_ENDPOINT);
// unit tests build their own settings pointing at a collector on 127.0.0.1.
#include <chrono>
#include <cstddef>
#include <string>

namespace sanvelora::analytics {

struct AnalyticsSettings {
  std::string app_key;
  std::string endpoint;  // empty: the collector of the key's region
  std::string app_version;
  std::chrono::milliseconds flush_interval{10000};
  std::size_t queue_capacity = 1000;
  std::size_t batch_size = 100;
  std::chrono::milliseconds request_timeout{10000};
};

AnalyticsSettings default_analytics_settings();

}  // namespace sanvelora::analytics
