#pragma once
// Files that must still be whole after a power cut once the user is told they are saved. A file's
// bytes are on the disk once the file is synced, but its name in a folder (a new file, a rename)
// only once that folder is synced: a file moved into place is synced before the move and its
// folder after it.
#include <sys/types.h>

#include <filesystem>
#include <string_view>

#include "base/result.hh"

namespace sanvelora {

// Syncs the folder's own entries: the files made, renamed or removed in it are then on the disk.
// "cannot sync <folder>: <system's text>" when it cannot be opened or synced.
Result<void> sync_folder(const std::filesystem::path& folder);

// Replaces `target` by a file of `bytes` with the permissions `mode`: written to a temporary file
// beside it (".<name>.new-" and six letters or digits), synced and renamed over the target. Readers
// see the old file or the new one, each whole. A failure before the rename leaves the target as it
// was and removes the temporary file. The rename itself outlasts a power cut only once the folder
// is synced too (replace_file_durably). Errors name the step and the file, with the system's text:
// "cannot replace /x/marker: Is a directory (os error 21)".
Result<void> replace_file_synced(const std::filesystem::path& target, std::string_view bytes, mode_t mode);

// replace_file_synced, then the folder synced: a power cut at any moment leaves the old file or the
// new one. A failure to sync the folder leaves the new file in place and is answered all the same,
// since the new file may not outlast a power cut.
Result<void> replace_file_durably(const std::filesystem::path& target, std::string_view bytes, mode_t mode);

}  // namespace sanvelora
