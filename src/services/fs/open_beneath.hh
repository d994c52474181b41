#pragma once
// Opens a file beneath a trusted folder without ever following a symbolic link: the path is walked
// one folder at a time from the folder's own descriptor, so neither a linked folder nor a linked
// file inside it can lead anywhere else, and nothing can be swapped in between check and use.
#include <filesystem>
#include <span>
#include <string_view>

#include "base/result.hh"
#include "base/unique_fd.hh"

namespace sanvelora::fs_service {

// Opens `target` (normalised, absolute) beneath `root` with open(2) `flags`; a file it creates gets
// mode 0600. A target outside `root`, or reached through a symbolic link, is refused with
// "forbidden path: <shown>"; other failures answer the system's description followed by ": <shown>".
Result<UniqueFd> open_beneath(const std::filesystem::path& root, const std::filesystem::path& target, int flags,
                              std::string_view shown);

// Writes all of `data`, resuming after partial writes and interruptions; answers the byte count.
Result<std::size_t> write_all(int fd, std::span<const unsigned char> data);

}  // namespace sanvelora::fs_service
