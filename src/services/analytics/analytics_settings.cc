/*
 * Fills the program's settings from the two build macros and the configured version, leaving the
 * interval, capacity, batch size and timeout at the struct's defaults; compilation stops if either
 * macro is undefined.
 */
#include "services/analytics/analytics_settings.hh"

#include "base/app_config.hh"

#if !defined(SANVELORA_ANALYTICS_KEY) || !defined(SANVELORA_ANALYTICS_ENDPOINT)
#error "SANVELORA_ANALYTICS_KEY and SANVELORA_ANALYTICS_ENDPOINT must come from the build"
#endif

namespace sanvelora::analytics {

AnalyticsSettings default_analytics_settings() {
  AnalyticsSettings settings;
  settings.app_key = SANVELORA_ANALYTICS_KEY;
  settings.endpoint = SANVELORA_ANALYTICS_ENDPOINT;
  settings.app_version = std::string(config::version());
  return settings;
}

}  // namespace sanvelora::analytics
