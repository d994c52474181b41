#pragma once
// The application context: built once at start-up on the context thread and handed to the shell.
#include <string>
#include <vector>

#include "shell/asset_table.hh"
#include "shell/window_spec.hh"

namespace sanvelora {

struct PackageInfo {
  std::string name;
  std::string version;
  int major = 0, minor = 0, patch = 0;
  std::string authors;
  std::string description;
  std::string package_name;
};

struct AppContext {
  std::vector<shell::WindowSpec> windows;  // created at start-up
  PackageInfo package;
  const shell::AssetTable* assets = nullptr;
};

// Builds the configuration, the package information and the window list, and places the asset
// table in the context. Throws only if a fixed input fails to parse (which ends start-up).
AppContext build_app_context(const shell::AssetTable& assets);

}  // namespace sanvelora
