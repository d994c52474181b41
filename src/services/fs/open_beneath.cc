/*
 * Resolves a target below a root by opening one folder after another, each relative to the
 * descriptor of the one before, and then opens the last name with the caller's flags. Text checks
 * on the relative path come first, link checks happen in the kernel through O_NOFOLLOW. A separate
 * loop writes whole buffers to a descriptor.
 */
#include "services/fs/open_beneath.hh"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace sanvelora::fs_service {

namespace fs = std::filesystem;

namespace {

Error forbidden(std::string_view shown) { return fail("forbidden path: " + std::string(shown)); }

Error system_error(int err, std::string_view shown) {
  return fail(std::string(std::strerror(err)) + ": " + std::string(shown));
}

// Needed because opening a link with both O_DIRECTORY and O_NOFOLLOW can fail with ENOTDIR instead
// of ELOOP. It only picks the error text; the open has already failed.
bool is_link(int dirfd, const std::string& name) {
  struct stat st {};
  return ::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

Result<UniqueFd> open_beneath(const fs::path& root, const fs::path& target, int flags, std::string_view shown) {
  const fs::path relative = target.lexically_relative(root);
  std::vector<std::string> parts;
  for (const fs::path& part : relative) parts.push_back(part.string());
  // With root /t/temp, the target /t/temp-other/x becomes ../temp-other/x and is refused, although
  // the strings share a prefix. The root itself becomes "." and is answered as a directory.
  if (parts.empty() || parts.front() == "..") return forbidden(shown);
  if (parts.size() == 1 && parts.front() == ".") return system_error(EISDIR, shown);

  UniqueFd dir(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!dir.valid()) return system_error(errno, shown);

  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string& name = parts[i];
    if (name == "." || name == ".." || name.empty()) return forbidden(shown);  // not normalised
    UniqueFd next(::openat(dir.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next.valid()) {
      // Saved first, because is_link makes a system call that may overwrite errno.
      const int err = errno;
      if (err == ELOOP || is_link(dir.get(), name)) return forbidden(shown);
      return system_error(err, shown);
    }
    dir = std::move(next);
  }

  const std::string& name = parts.back();
  if (name == "." || name == ".." || name.empty()) return forbidden(shown);
  UniqueFd file(::openat(dir.get(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
  if (!file.valid()) {
    const int err = errno;
    if (err == ELOOP || is_link(dir.get(), name)) return forbidden(shown);
    return system_error(err, shown);
  }
  return file;
}

Result<std::size_t> write_all(int fd, std::span<const unsigned char> data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(std::strerror(errno));
    }
    done += static_cast<std::size_t>(n);
  }
  return done;
}

}  // namespace sanvelora::fs_service
