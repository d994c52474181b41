/*
 * Checks that the values compiled into the program have a usable form, and that the default
 * settings combine them with the running version and executable.
 */
#include "services/updater/updater_settings.hh"

#include <gtest/gtest.h>

#include "base/app_config.hh"
#include "services/updater/minisign.hh"

namespace sanvelora::updater {
namespace {

TEST(UpdaterSettings, TheCompiledInConfigurationIsUsable) {
  nlohmann::json config = updater_config();
  ASSERT_EQ(config["endpoints"].size(), 1u);
  const std::string endpoint = config["endpoints"][0];
  EXPECT_TRUE(endpoint.ends_with("/latest.json")) << endpoint;
  // Plain http passes only when the address begins with 127.0.0.1.
  EXPECT_TRUE(endpoint.starts_with("https://") || endpoint.starts_with("http://127.0.0.1")) << endpoint;
  EXPECT_EQ(config["pubkey"].get<std::string>().size(), 152u);
  auto key = parse_public_key(config["pubkey"].get<std::string>());
  EXPECT_TRUE(key.ok()) << key.error();
  EXPECT_EQ(config["windows"], (nlohmann::json{{"installMode", "passive"}}));
}

TEST(UpdaterSettings, TheDefaultsTargetTheRunningProgramAtItsVersion) {
  UpdaterSettings settings = default_updater_settings();
  EXPECT_EQ(settings.current_version, config::version());
  EXPECT_EQ(settings.endpoints, updater_config()["endpoints"].get<std::vector<std::string>>());
  EXPECT_EQ(settings.platform, "linux-x86_64");
  // On Linux /proc/self/exe is a link to the running executable. canonical resolves it, so
  // install_path has to be a resolved path too.
  EXPECT_EQ(settings.install_path, std::filesystem::canonical("/proc/self/exe"));
  EXPECT_EQ(settings.manifest_request.user_agent, "Sanvelora/" + std::string(config::version()));
}

}  // namespace
}  // namespace sanvelora::updater
