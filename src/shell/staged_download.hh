#pragma once
// A download is written where no other account of the computer can read it. WebKit creates the
// files it saves with the umask's mode (0644 as a rule: readable by every account), and a file it
// may overwrite it removes and creates anew, so no mode can be given to the file before WebKit
// writes it. It is written instead into a folder of its own inside the download folder, which only
// the user may enter (0700); once complete it is made owner-only (0600) and moved beside the
// user's files under a free name (download_name.hh), never over one.
//
// The download holds an exclusive lock (flock) on its folder for its whole life. A download cut
// short by the end of its process (a kill, a power cut) leaves its folder behind, unlocked; the
// next start of the program removes such folders (remove_abandoned_downloads), and leaves those
// that the downloads of another running copy of the program hold.
#include <filesystem>
#include <string>

#include "base/result.hh"
#include "base/unique_fd.hh"

namespace sanvelora::shell {

struct StagedDownload {
  std::string name;               // the plain file name it is to have in the download folder
  std::filesystem::path staging;  // the private folder it is written in, inside the download folder
  UniqueFd lock;                  // the private folder, opened and locked while the download lives
  // Where it is written.
  std::filesystem::path file() const { return staging / name; }
  std::filesystem::path folder() const { return staging.parent_path(); }
};

// Makes and locks the private folder in `folder` for a download suggested as `suggested`; fails
// with the system's text when the folder takes no new folder.
Result<StagedDownload> stage_download(const std::filesystem::path& folder, const std::string& suggested);

// Makes the written file owner-only, syncs it, moves it into the download folder under the first
// free name and syncs that folder, so that a file the user is told is saved is on the disk whole
// under its name; answers its path there. A failure of the folder's sync moves the file back, so
// that a download told as failed leaves nothing beside the user's files. The private folder is
// left for discard_download.
Result<std::filesystem::path> publish_download(const StagedDownload& staged);

// Removes the private folder and whatever is still in it.
void discard_download(const StagedDownload& staged);

// Removes the private folders in `folder` that no download holds, with what is in them: the half
// written files of downloads cut short. Only folders of this account with the private
// folders' name count; a symbolic link or a file of that name stays, and so does whatever it
// leads to. Listing and removal failures are ignored.
void remove_abandoned_downloads(const std::filesystem::path& folder);

}  // namespace sanvelora::shell
