#pragma once
// What the updater works with: where the manifest is, which key packages must be signed with, the
// running version and the file that an installation replaces. The program uses the values compiled
// in by the build (options SANVELORA_UPDATE_ENDPOINT and SANVELORA_UPDATE_PUBKEY); tests build
// their own settings pointing at servers on 127.0.0.1.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/result.hh"
#include "services/updater/http_get.hh"
#include "services/updater/manifest.hh"

namespace sanvelora::updater {

struct UpdaterSettings {
  std::vector<std::string> endpoints;  // manifest URLs, tried in order until one answers
  std::string pubkey;                  // base64 of the minisign public-key file
  std::string current_version;
  std::string platform = std::string(kThisPlatform);
  std::filesystem::path install_path;  // the program file that a verified package replaces
  HttpGetOptions manifest_http;
  HttpGetOptions package_http;
};

// The updater's entry of the application configuration, from the build:
// {"endpoints": [url], "pubkey": "<152 base64 characters>", "windows": {"installMode": "passive"}}.
nlohmann::json updater_config();

// Settings for the running program: the configuration entry above, the application version and
// the running program's own file.
UpdaterSettings default_updater_settings();

// The path of the running program's file, from /proc/self/exe.
Result<std::filesystem::path> running_executable();

}  // namespace sanvelora::updater
