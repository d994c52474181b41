#include "shell/staged_download.hh"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>

#include "base/system_text.hh"
#include "shell/download_name.hh"

namespace sanvelora::shell {

Result<StagedDownload> stage_download(const std::filesystem::path& folder, const std::string& suggested) {
  // A dot name: the folder is hidden among the user's files while it exists. mkdtemp makes it 0700.
  std::string pattern = (folder / ".sanvelora-download-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return fail(system_text(errno));
  return StagedDownload{safe_file_name(suggested), pattern};
}

Result<std::filesystem::path> publish_download(const StagedDownload& staged) {
  const auto file = staged.file();
  if (::chmod(file.c_str(), 0600) != 0) return fail(system_text(errno));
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

void discard_download(const StagedDownload& staged) {
  std::error_code ignored;
  std::filesystem::remove_all(staged.staging, ignored);
}

}  // namespace sanvelora::shell
