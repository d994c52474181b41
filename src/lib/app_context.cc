/*
 * Assembles the start-up context from fixed values and the build configuration: one window, the
 * package information and the caller's asset table. A version that cannot be split into numbers
 * throws out of build_app_context, so no partly filled context is returned.
 */
#include "lib/app_context.hh"

#include <stdexcept>

#include "lib/app_config.hh"

namespace sanvelora {

namespace {

PackageInfo package_info() {
  PackageInfo info;
  info.name = std::string(config::product_name);
  info.version = std::string(config::version());
  // sscanf returns how many numbers it filled: "1.4.2" gives 3, while "1.4" gives 2 and throws.
  if (std::sscanf(info.version.c_str(), "%d.%d.%d", &info.major, &info.minor, &info.patch) != 3) {
    throw std::runtime_error("the version `" + info.version + "` is not a semantic version");
  }
  info.authors = "Tolmark";
  info.description = "Sanvelora - Offline clinic management app";
  info.package_name = "sanvelora";
  return info;
}

shell::WindowSpec main_window() {
  shell::WindowSpec window;
  window.label = "main";
  window.url = "index.html";
  window.title = std::string(config::product_name);
  window.width = 800;
  window.height = 600;
  return window;
}

}  // namespace

AppContext build_app_context(const shell::AssetTable& assets) {
  AppContext context;
  context.windows.push_back(main_window());
  context.package = package_info();
  // Only the address is stored, so the table must outlive the context and its copies.
  context.assets = &assets;
  return context;
}

}  // namespace sanvelora
