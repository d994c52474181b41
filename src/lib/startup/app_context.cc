/*
 * Builds a context with a single 800 by 600 window. The asset table is kept as a pointer, so it
 * must outlive the context.
 */
#include "lib/startup/app_context.hh"

#include "base/app_config.hh"
#include "lib/startup/default_icon.hh"

namespace sanvelora::startup {

namespace {

shell::WindowSpec main_window() {
  shell::WindowSpec window;
  // access_check compares against this label, so the two must change together.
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
  context.assets = &assets;
  context.default_icon = default_window_icon;
  return context;
}

}  // namespace sanvelora::startup
