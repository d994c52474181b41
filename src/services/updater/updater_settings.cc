/*
 * Builds the updater's configuration from two values that the build must supply, and turns it into
 * the settings of the running program. The endpoints and the key are read back out of the JSON
 * entry, so the settings and the configuration can't disagree.
 */
#include "services/updater/updater_settings.hh"

#include "base/app_config.hh"
#include "base/program_path.hh"

#if !defined(SANVELORA_UPDATE_ENDPOINT) || !defined(SANVELORA_UPDATE_PUBKEY)
#error "SANVELORA_UPDATE_ENDPOINT and SANVELORA_UPDATE_PUBKEY must come from the build"
#endif

namespace sanvelora::updater {

nlohmann::json updater_config() {
  return {
      {"endpoints", nlohmann::json::array({SANVELORA_UPDATE_ENDPOINT})},
      {"pubkey", SANVELORA_UPDATE_PUBKEY},
      {"windows", {{"installMode", "passive"}}},
  };
}

UpdaterSettings default_updater_settings() {
  const nlohmann::json config = updater_config();
  UpdaterSettings settings;
  settings.endpoints = config["endpoints"].get<std::vector<std::string>>();
  settings.pubkey = config["pubkey"].get<std::string>();
  settings.current_version = std::string(config::version());
  // When the path of the running program can't be found, install_path stays empty and the other
  // settings are still returned.
  if (auto exe = running_program_path()) settings.install_path = exe.value();
  const std::string agent = std::string(config::product_name) + "/" + settings.current_version;
  settings.manifest_request.user_agent = agent;
  settings.manifest_request.total_timeout = std::chrono::seconds(30);
  settings.package_request.user_agent = agent;
  return settings;
}

}  // namespace sanvelora::updater
