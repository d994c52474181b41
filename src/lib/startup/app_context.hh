#pragma once
// The application context: built once at start-up on the context thread and handed to the shell.
#include <cstdint>
#include <span>
#include <vector>

#include "shell/asset_table.hh"
#include "shell/window_spec.hh"

namespace sanvelora::startup {

struct AppContext {
  std::vector<shell::WindowSpec> windows;  // created at start-up
  const shell::AssetTable* assets = nullptr;
  std::span<const std::uint8_t> default_icon;  // 16 × 16 RGBA, for every window
};

// Builds the window list and places the asset table and the default window icon in the context.
AppContext build_app_context(const shell::AssetTable& assets);

}  // namespace sanvelora::startup
