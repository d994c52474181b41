#pragma once
// Replaces a file's contents all at once: the new bytes go to a temporary file beside the target,
// are flushed to disk and given the target's permissions, and the temporary file is then renamed
// over the target. Readers see the old file or the new one, never a mix; a running program keeps
// its old image, and the next start runs the new one. On any failure the target is untouched and
// the temporary file is removed.
#include <cstdint>
#include <filesystem>
#include <span>

#include "base/result.hh"

namespace sanvelora::updater {

Result<void> replace_file_atomically(const std::filesystem::path& target, std::span<const std::uint8_t> contents);

}  // namespace sanvelora::updater
