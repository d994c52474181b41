/*
 * Sets the close-on-exec flag on a range of descriptors, in one kernel call where possible and
 * otherwise by walking the process's own descriptor list.
 */
#include "services/process/close_on_exec.hh"

#include <dirent.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "base/system_text.hh"

namespace sanvelora::process {

Result<void> mark_listed_close_on_exec_from(int first) {
  DIR* listing = ::opendir("/proc/self/fd");
  if (listing == nullptr) return fail(system_text(errno));
  std::vector<int> open;
  while (const dirent* entry = ::readdir(listing)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    // Drops "." and "..", which are not numbers, and the listing's own descriptor, which is closed
    // before the marking starts.
    if (end != entry->d_name && *end == '\0' && fd >= first && fd != ::dirfd(listing))
      open.push_back(static_cast<int>(fd));
  }
  ::closedir(listing);
  for (int fd : open) {
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags < 0) {
      if (errno == EBADF) continue;  // closed meanwhile by another thread
      return fail(system_text(errno));
    }
    if (::fcntl(fd, F_SETFD, flags | FD_CLOEXEC) != 0) return fail(system_text(errno));
  }
  return {};
}

Result<void> mark_close_on_exec_from(int first) {
  if (::syscall(SYS_close_range, static_cast<unsigned>(first), ~0U, CLOSE_RANGE_CLOEXEC) == 0) return {};
  // ENOSYS means the call does not exist, EINVAL that the kernel does not know the flag; both lead
  // to the list.
  if (errno == ENOSYS || errno == EINVAL) return mark_listed_close_on_exec_from(first);
  return fail(system_text(errno));
}

}  // namespace sanvelora::process
