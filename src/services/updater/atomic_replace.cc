#include "services/updater/atomic_replace.hh"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/unique_fd.hh"

namespace sanvelora::updater {
namespace {

// Removes the temporary file unless the rename has made it the target.
class TempFileGuard {
 public:
  explicit TempFileGuard(std::string path) : path_(std::move(path)) {}
  ~TempFileGuard() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TempFileGuard(const TempFileGuard&) = delete;
  TempFileGuard& operator=(const TempFileGuard&) = delete;
  void release() { path_.clear(); }

 private:
  std::string path_;
};

Error system_error(const std::string& what, const std::filesystem::path& path) {
  return fail(what + " " + path.string() + ": " + std::strerror(errno));
}

}  // namespace

Result<void> replace_file_atomically(const std::filesystem::path& target, std::span<const std::uint8_t> contents) {
  const std::filesystem::path dir = target.parent_path().empty() ? "." : target.parent_path();

  // The new file gets the permission bits of the one it replaces; a new target is executable.
  mode_t mode = 0755;
  struct stat original {};
  if (::stat(target.c_str(), &original) == 0) {
    if (!S_ISREG(original.st_mode)) return fail("cannot replace " + target.string() + ": not a regular file");
    mode = original.st_mode & 07777;
  } else if (errno != ENOENT) {
    return system_error("cannot read", target);
  }

  std::string temp_path = (dir / ("." + target.filename().string() + ".update-XXXXXX")).string();
  UniqueFd fd(::mkostemp(temp_path.data(), O_CLOEXEC));
  if (fd.get() < 0) return system_error("cannot create a temporary file in", dir);
  TempFileGuard guard(temp_path);

  std::size_t written = 0;
  while (written < contents.size()) {
    ssize_t n = ::write(fd.get(), contents.data() + written, contents.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return system_error("cannot write", temp_path);
    written += static_cast<std::size_t>(n);
  }
  if (::fchmod(fd.get(), mode) != 0) return system_error("cannot set the permissions of", temp_path);
  if (::fsync(fd.get()) != 0) return system_error("cannot flush", temp_path);
  if (!fd.close_checked()) return system_error("cannot close", temp_path);

  if (::rename(temp_path.c_str(), target.c_str()) != 0) return system_error("cannot replace", target);
  guard.release();

  // Make the rename itself durable. The new file is in place already, so a failure here is not
  // reported as a failed installation.
  UniqueFd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir_fd.get() >= 0) ::fsync(dir_fd.get());
  return {};
}

}  // namespace sanvelora::updater
