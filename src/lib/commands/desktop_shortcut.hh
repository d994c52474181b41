#pragma once
// The command `create_desktop_shortcut`: a shortcut "Sanvelora.lnk" on the current user's Desktop
// (the XDG desktop folder) that starts the running program.
#include <filesystem>

#include "base/result.hh"

namespace sanvelora::commands {

// Writes "Sanvelora.lnk" for the running executable (/proc/self/exe) into paths::user_dir("DESKTOP"),
// replacing an existing file of that name. Errors are one line: "Could not locate the Desktop folder"
// when there is no Desktop folder, otherwise the system's description of the failure.
Result<void> create_desktop_shortcut();

// The same for a given target file and shortcut path.
Result<void> write_shortcut(const std::filesystem::path& target, const std::filesystem::path& shortcut);

}  // namespace sanvelora::commands
