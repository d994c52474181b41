#pragma once
// Files and folders that a process holds an exclusive lock (flock) on for as long as it uses them:
// the temporary file of a copy being made, the folder a download is written in. However a process
// ends (a kill, a power cut), it loses its locks with it, so one that no process holds was left
// behind and may be removed, by this copy of the program or another.
#include <filesystem>

#include "base/unique_fd.hh"

namespace sanvelora {

enum class EntryKind { file, folder };

// Opens `path` without following a symbolic link and takes its exclusive lock without waiting.
// Answers the locked descriptor when `path` is a `kind` of this account that no process holds;
// an empty one otherwise (held, gone, a link, of another kind or account, or a file system
// without flock). The caller removes it while it holds the lock, so that a clean-up of another
// process, or the maker that has just made it, leaves it alone meanwhile.
UniqueFd lock_left_behind(const std::filesystem::path& path, EntryKind kind);

}  // namespace sanvelora
