#pragma once
// What the updater works with: where the manifest is, which key packages must be signed with, the
// running version and the file that an installation replaces. The program uses the values compiled
// in by the build (options SANVELORA_UPDATE_ENDPOINT and SANVELORA_UPDATE_PUBKEY); tests build
// their own settings pointing at servers on 127.0.0.1.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/http/http_client.hh"
#include "base/result.hh"
#include "services/updater/manifest.hh"

namespace sanvelora::updater {

// The largest manifest and package the updater takes; anything larger is refused.
inline constexpr std::uint64_t max_manifest_bytes = 1u << 20;
inline constexpr std::uint64_t max_package_bytes = 512u << 20;

inline http::Request request_capped_at(std::uint64_t max_body_bytes) {
  http::Request request;
  request.max_body_bytes = max_body_bytes;
  return request;
}

struct UpdaterSettings {
  std::vector<std::string> endpoints;  // manifest URLs, tried in order until one answers
  std::string pubkey;                  // base64 of the minisign public-key file
  std::string current_version;
  std::string platform = std::string(kThisPlatform);
  std::filesystem::path install_path;  // the program file that a verified package replaces
  // How the manifest and the package are fetched (their URLs come from `endpoints` and from the
  // manifest).
  http::Request manifest_request = request_capped_at(max_manifest_bytes);
  http::Request package_request = request_capped_at(max_package_bytes);
};

// The updater's entry of the application configuration, from the build:
// {"endpoints": [url], "pubkey": "<152 base64 characters>", "windows": {"installMode": "passive"}}.
nlohmann::json updater_config();

// Settings for the running program: the configuration entry above, the application version and
// the running program's own file.
UpdaterSettings default_updater_settings();

}  // namespace sanvelora::updater
