#pragma once
// How a download that a page started ended, as that page is told: the event "download-ended"
// with the name the page suggested and either the file it was saved as (its name and folder) or
// why it was not saved. WebKit's own reason for a file it could not write says little ("Load
// request cancelled"), so the download folder is looked at to tell the user what to do about it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace sanvelora::shell {

inline constexpr const char* download_ended_event = "download-ended";

// What the user can do about a download that was not saved: free some room, make the folder
// writable (or choose another), or try again.
enum class DownloadProblem { no_space, not_writable, other };

struct DownloadFailure {
  DownloadProblem problem = DownloadProblem::other;
  std::string error;  // one line of English, for the console
};

struct DownloadOutcome {
  std::string suggested_name;
  // The file the download was saved as, or was to be saved as; none when no folder was found.
  std::optional<std::filesystem::path> destination;
  std::optional<DownloadFailure> failure;  // none when the file was saved
};

// {"suggestedName", "saved", "file", "folder", "reason", "error"}: file and folder are null without
// a destination; reason ("no-space", "not-writable", "other") and error are null when saved.
nlohmann::json download_ended_payload(const DownloadOutcome& outcome);

// The download folder as it is now.
struct FolderState {
  int write_error = 0;                      // why it cannot be written to (an errno); 0 when it can
  std::optional<std::uint64_t> free_bytes;  // room left in its file system; none when unknown
};
FolderState folder_state(const std::filesystem::path& folder);

// Why a download of `needed_bytes` (0: unknown) into a folder in `state` failed, given WebKit's
// reason: the folder cannot be written to, or its file system has less room than the file needs
// (or none at all); otherwise WebKit's reason as it stands.
DownloadFailure explain_failure(const FolderState& state, std::uint64_t needed_bytes, const std::string& reason);

}  // namespace sanvelora::shell
