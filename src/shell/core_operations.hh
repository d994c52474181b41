#pragma once
// The shell's own operations offered to pages: application information, events, windows and
// webviews, and paths. Operations the program never uses answer that they are not supported.
#include "shell/operation.hh"
#include "shell/shell.hh"

namespace sanvelora::shell {

Operations core_operations(Shell& shell);

// The base folders a page may ask for by name ("Temp", "AppData", "Desktop", "Download", "Home").
// The temporary folder is reported with a trailing "/".
Result<std::string> resolve_base_directory(const std::string& name);

}  // namespace sanvelora::shell
