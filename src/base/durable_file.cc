/*
 * Replaces a file by writing the new one under a temporary name and renaming it over the target.
 * The order matters: write, set the mode, sync, close, rename, and in the durable variant sync the
 * folder last. Until the rename has succeeded, a guard object unlinks the temporary file on each
 * early return.
 */
#include "base/durable_file.hh"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/system_text.hh"
#include "base/unique_fd.hh"
#include "base/write_whole_file.hh"

namespace sanvelora {

namespace fs = std::filesystem;

namespace {

Error step_failed(const std::string& step, const fs::path& path, int error) {
  return fail(step + " " + path.string() + ": " + system_text(error));
}

// Removes the temporary file unless the rename has made it the target.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  const std::string& path() const { return path_; }
  // An empty path tells the destructor that nothing is left to unlink.
  void release() { path_.clear(); }

 private:
  std::string path_;
};

}  // namespace

Result<void> sync_folder(const fs::path& folder) {
  const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return step_failed("cannot sync", folder, errno);
  // A file system that cannot sync a folder at all (EINVAL) keeps its entries its own way; a
  // download or marker there is not refused for it.
  if (::fsync(fd.get()) != 0 && errno != EINVAL) return step_failed("cannot sync", folder, errno);
  return {};
}

namespace {

fs::path folder_of(const fs::path& target) {
  // A bare name such as "marker" has an empty parent path, which cannot be opened; "." names the
  // same folder.
  return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

}  // namespace

Result<void> replace_file_synced(const fs::path& target, std::string_view bytes, mode_t mode) {
  const fs::path folder = folder_of(target);
  // The temporary file sits beside the target because a rename cannot cross file systems. mkostemp
  // overwrites the six X in place, so afterwards name holds the real path.
  std::string name = (folder / ("." + target.filename().string() + ".new-XXXXXX")).string();
  UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));
  if (!fd.valid()) return step_failed("cannot create a temporary file in", folder, errno);
  TemporaryFile temporary(std::move(name));
  const fs::path written = temporary.path();

  if (auto all = write_all(fd.get(), bytes); !all) return fail("cannot write " + written.string() + ": " + all.error());
  // mkostemp makes the file 0600, and fchmod is not narrowed by the umask.
  if (::fchmod(fd.get(), mode) != 0) return step_failed("cannot set the permissions of", written, errno);
  if (::fsync(fd.get()) != 0) return step_failed("cannot sync", written, errno);
  // Some file systems report a write error only at close, so it is checked while the target is
  // still the old file.
  if (!fd.close_checked()) return step_failed("cannot close", written, errno);
  if (::rename(written.c_str(), target.c_str()) != 0) return step_failed("cannot replace", target, errno);
  temporary.release();
  return {};
}

Result<void> replace_file_durably(const fs::path& target, std::string_view bytes, mode_t mode) {
  if (auto replaced = replace_file_synced(target, bytes, mode); !replaced) return replaced;
  return sync_folder(folder_of(target));
}

}  // namespace sanvelora
