#pragma once
// Replaces a file's contents all at once, for good (replace_file_synced): the new bytes go to a
// temporary file beside the target, are given the target's permissions and synced, the temporary
// file is renamed over the target, and the folder is synced. Readers see the old file or the new
// one, never a mix, and so does the next start after a power cut; a running program keeps its old
// image, and the next start runs the new one. On a failure before the rename the target is
// untouched and the temporary file removed; once the new file is in place, a folder that cannot be
// synced does not make the replacement a failure.
#include <cstdint>
#include <filesystem>
#include <span>

#include "base/result.hh"

namespace sanvelora::updater {

Result<void> replace_file_atomically(const std::filesystem::path& target, std::span<const std::uint8_t> contents);

}  // namespace sanvelora::updater
