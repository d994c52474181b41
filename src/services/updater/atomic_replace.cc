#include "services/updater/atomic_replace.hh"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "base/durable_file.hh"

namespace sanvelora::updater {

Result<void> replace_file_atomically(const std::filesystem::path& target, std::span<const std::uint8_t> contents) {
  // The new file gets the permission bits of the one it replaces; a new target is executable.
  mode_t mode = 0755;
  struct stat original {};
  if (::stat(target.c_str(), &original) == 0) {
    if (!S_ISREG(original.st_mode)) return fail("cannot replace " + target.string() + ": not a regular file");
    mode = original.st_mode & 07777;
  } else if (errno != ENOENT) {
    return fail("cannot read " + target.string() + ": " + std::strerror(errno));
  }
  auto replaced = replace_file_synced(
      target, std::string_view(reinterpret_cast<const char*>(contents.data()), contents.size()), mode);
  if (!replaced) return replaced;
  // Make the rename itself durable. The new program is in place already, so a folder that cannot
  // be synced is not told as a failed installation.
  (void)sync_folder(target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path());
  return {};
}

}  // namespace sanvelora::updater
