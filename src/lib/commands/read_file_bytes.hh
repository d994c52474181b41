#pragma once
// The `read_file_bytes` host command: the whole of one regular file, as raw bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "base/result.hh"

namespace sanvelora::commands {

// A relative path is taken relative to the current directory. Failures answer the system's
// description followed by " (os error N)". Anything but a regular file (a FIFO, a device, a
// socket) is refused before it is read, since reading one could hold the window up for ever.
Result<std::vector<std::uint8_t>> read_file_bytes(const std::string& path);

}  // namespace sanvelora::commands
