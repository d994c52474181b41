/*
 * Opens or empties the file, hands its descriptor to the write loop, then closes it with a check.
 */
#include "base/write_whole_file.hh"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/system_text.hh"
#include "base/unique_fd.hh"

namespace sanvelora {

Result<void> write_whole_file(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
  if (!fd.valid()) return fail(system_text(errno));
  // On this early return the descriptor is closed by its owner.
  if (auto written = write_all(fd.get(), bytes); !written) return written;
  if (!fd.close_checked()) return fail(system_text(errno));
  return {};
}

Result<void> write_all(int fd, std::string_view bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    // Nothing was written, so the same remainder is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(system_text(errno));
    // After 3 of 10 bytes, the next write starts at offset 3 with 7 left.
    written += static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace sanvelora
