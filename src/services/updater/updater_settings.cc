#include "services/updater/updater_settings.hh"

#include <system_error>

#include "lib/app_config.hh"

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

Result<std::filesystem::path> running_executable() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return fail("the program's own file could not be found: " + ec.message());
  // Once the file has been replaced the kernel shows the old image's name with this suffix.
  std::string text = exe.string();
  constexpr std::string_view kDeleted = " (deleted)";
  if (text.ends_with(kDeleted)) text.resize(text.size() - kDeleted.size());
  return std::filesystem::path(text);
}

UpdaterSettings default_updater_settings() {
  const nlohmann::json config = updater_config();
  UpdaterSettings settings;
  settings.endpoints = config["endpoints"].get<std::vector<std::string>>();
  settings.pubkey = config["pubkey"].get<std::string>();
  settings.current_version = std::string(config::version());
  if (auto exe = running_executable()) settings.install_path = exe.value();
  const std::string agent = std::string(config::product_name) + "/" + settings.current_version;
  settings.manifest_http.user_agent = agent;
  settings.manifest_http.total_timeout = std::chrono::seconds(30);
  settings.package_http.user_agent = agent;
  return settings;
}

}  // namespace sanvelora::updater
