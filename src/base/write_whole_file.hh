#pragma once
// Writing a whole file: created with `mode` or emptied, then written through to the end. Failures
// answer the system's text ("… (os error N)"). The file is written in place, so a power cut can
// leave it empty or partial: a file that must be whole after one is replaced with
// replace_file_durably (durable_file.hh) instead.
#include <sys/types.h>

#include <filesystem>
#include <string_view>

#include "base/result.hh"

namespace sanvelora {

Result<void> write_whole_file(const std::filesystem::path& path, std::string_view bytes, mode_t mode);

// Writes all of `bytes` to the open descriptor, resuming after short writes and interruptions.
Result<void> write_all(int fd, std::string_view bytes);

}  // namespace sanvelora
