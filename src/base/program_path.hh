#pragma once
// The running program's own file, as /proc/self/exe names it. Once an update has replaced the
// file, the kernel names the old image with " (deleted)" after the path; the path meant is the one
// without it, where the new program now is.
#include <filesystem>
#include <string_view>

#include "base/result.hh"

namespace sanvelora {

// Fails with the system's text when the link cannot be read.
Result<std::filesystem::path> running_program_path();

// `link_target` without a trailing " (deleted)".
std::filesystem::path without_deleted_suffix(std::string_view link_target);

}  // namespace sanvelora
