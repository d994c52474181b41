/*
 * Opens a path, uses fstat to refuse a directory or other non-regular file, then appends chunks of
 * up to 64 KiB until read returns zero, retrying when a signal interrupts it.
 */
#include "lib/commands/read_file_bytes.hh"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/system_text.hh"
#include "base/unique_fd.hh"

namespace sanvelora::commands {

Result<std::vector<std::uint8_t>> read_file_bytes(const std::string& path) {
  // O_NONBLOCK keeps the open itself from waiting on a FIFO without a writer.
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file.valid()) return fail(system_text(errno));
  struct stat st {};
  std::vector<std::uint8_t> bytes;
  if (::fstat(file.get(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return fail(system_text(EISDIR));
    if (!S_ISREG(st.st_mode)) return fail("not a regular file: " + path);
    // The size is only a hint: the loop below still runs to end of file, so a file that grows
    // meanwhile is read past it.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
  }
  std::uint8_t chunk[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(file.get(), chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(system_text(errno));
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  return bytes;
}

}  // namespace sanvelora::commands
