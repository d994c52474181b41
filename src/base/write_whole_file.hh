#pragma once
// Writing a whole file: created with `mode` or emptied, then written through to the end. Failures
// answer the system's text ("… (os error N)").
#include <sys/types.h>

#include <filesystem>
#include <string_view>

#include "base/result.hh"

namespace sanvelora {

Result<void> write_whole_file(const std::filesystem::path& path, std::string_view bytes, mode_t mode);

}  // namespace sanvelora
