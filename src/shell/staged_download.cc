#include "shell/staged_download.hh"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "base/durable_file.hh"
#include "base/left_behind.hh"
#include "base/system_text.hh"
#include "shell/download_name.hh"

namespace sanvelora::shell {

namespace fs = std::filesystem;

namespace {

// A dot name: the folder is hidden among the user's files while it exists.
constexpr std::string_view staging_prefix = ".sanvelora-download-";

// Moves the file into the download folder under the first free name, never over a file.
Result<fs::path> move_beside_the_users_files(const StagedDownload& staged) {
  const auto file = staged.file();
  // Bounded: a folder where names keep being taken between the look and the move is given up.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto target = unique_download_path(staged.folder(), staged.name);
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return target;
    // A file system that cannot refuse to replace: the name was free a moment ago.
    if (errno == EINVAL && ::rename(file.c_str(), target.c_str()) == 0) return target;
    if (errno != EEXIST) return fail(system_text(errno));
  }
  return fail(system_text(EEXIST));
}

}  // namespace

Result<StagedDownload> stage_download(const fs::path& folder, const std::string& suggested) {
  // Bounded: each round is lost only to a clean-up that took the new folder for a left-over.
  for (int attempt = 0; attempt < 10; ++attempt) {
    // mkdtemp makes the folder 0700.
    std::string pattern = (folder / (std::string(staging_prefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) return fail(system_text(errno));
    UniqueFd lock(::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
    if (!lock.valid() && errno == ENOENT) continue;
    if (!lock.valid()) return fail(system_text(errno));
    // Between mkdtemp and this lock, the start-up clean-up of another copy of the program may have
    // locked the new folder and be removing it: waiting here lets it finish, and a folder it
    // removed has no links left. A file system without flock leaves the folder unlocked, and the
    // clean-up, which cannot lock it either, then leaves it alone.
    ::flock(lock.get(), LOCK_EX);
    struct stat status {};
    if (::fstat(lock.get(), &status) == 0 && status.st_nlink == 0) continue;
    return StagedDownload{safe_file_name(suggested), pattern, std::move(lock)};
  }
  return fail("the download's private folder kept being removed as it was made");
}

Result<fs::path> publish_download(const StagedDownload& staged) {
  const auto file = staged.file();
  {
    const UniqueFd written(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!written.valid()) return fail(system_text(errno));
    if (::fchmod(written.get(), 0600) != 0) return fail(system_text(errno));
    // WebKit has written the file but not synced it: without this, the name could survive a power
    // cut that its bytes do not.
    if (::fsync(written.get()) != 0) return fail("cannot sync " + file.string() + ": " + system_text(errno));
  }
  auto moved = move_beside_the_users_files(staged);
  if (!moved) return moved;
  if (auto synced = sync_folder(staged.folder()); !synced) {
    ::rename(moved.value().c_str(), file.c_str());
    return fail(synced.error());
  }
  return moved;
}

void discard_download(const StagedDownload& staged) {
  std::error_code ignored;
  fs::remove_all(staged.staging, ignored);
}

void remove_abandoned_downloads(const fs::path& folder) {
  std::vector<fs::path> candidates;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const std::string name = it->path().filename().string();
    if (name.size() > staging_prefix.size() && name.compare(0, staging_prefix.size(), staging_prefix) == 0) {
      candidates.push_back(it->path());
    }
  }
  for (const auto& candidate : candidates) {
    // Removed while locked, so that a download of another copy that has just made it waits and
    // makes another (stage_download).
    const UniqueFd lock = lock_left_behind(candidate, EntryKind::folder);
    if (lock.valid()) fs::remove_all(candidate, ec);
  }
}

}  // namespace sanvelora::shell
