#pragma once
// Per-user places of the application, the Linux counterparts of the per-user known folders:
// application data is $XDG_DATA_HOME (default ~/.local/share) plus the identifier, the Desktop and
// download folders are the XDG user directories, and the temporary directory is a private 0700
// folder of the current user.
#include <filesystem>
#include <optional>

#include "base/result.hh"

namespace sanvelora::paths {

namespace fs = std::filesystem;

// $XDG_DATA_HOME, or ~/.local/share; nullopt when neither XDG_DATA_HOME nor HOME is usable.
std::optional<fs::path> data_home();

// data_home() / identifier. Not created.
std::optional<fs::path> app_data_dir();

// app_data_dir(), created (with parents) with owner-only permissions 0700.
Result<fs::path> ensure_app_data_dir();

// An XDG user directory ("DESKTOP", "DOWNLOAD"), read from $XDG_CONFIG_HOME/user-dirs.dirs the way
// xdg-user-dir does; nullopt when it is not configured or does not exist as a folder.
// The fallbacks are ~/Desktop and ~/Downloads when those folders exist.
std::optional<fs::path> user_dir(const char* name);

// The current user's private temporary folder: $XDG_RUNTIME_DIR/sanvelora-tmp when the runtime
// directory exists, else $TMPDIR (or /tmp)/sanvelora-<uid>, named inside the resolved base folder
// (no symbolic links or ".." in the answer). Created 0700 on first use whatever the umask; refused
// when it is a symbolic link, is not a folder, is not owned by the user or is open to others.
Result<fs::path> private_temp_dir();

}  // namespace sanvelora::paths
