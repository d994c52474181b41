/*
 * Opens the entry first and then checks kind, owner and lock on the descriptor, so that all of
 * them concern the same entry even if the name is given to another meanwhile.
 */
#include "base/left_behind.hh"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sanvelora {

UniqueFd lock_left_behind(const std::filesystem::path& path, EntryKind kind) {
  // O_NONBLOCK: a FIFO of that name would otherwise keep the open waiting.
  const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (kind == EntryKind::folder ? O_DIRECTORY : 0);
  UniqueFd fd(::open(path.c_str(), flags));
  if (!fd.valid()) return {};
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return {};
  const bool right_kind = kind == EntryKind::folder ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode);
  if (!right_kind || status.st_uid != ::geteuid()) return {};
  // LOCK_NB makes a lock held elsewhere an immediate refusal.
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return {};
  return fd;
}

}  // namespace sanvelora
