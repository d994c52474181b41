#pragma once
// A download is written where no other account of the computer can read it. WebKit creates the
// files it saves with the umask's mode (0644 as a rule: readable by every account), and a file it
// may overwrite it removes and creates anew, so no mode can be given to the file before WebKit
// writes it. It is written instead into a folder of its own inside the download folder, which only
// the user may enter (0700); once complete it is made owner-only (0600) and moved beside the
// user's files under a free name (download_name.hh), never over one.
#include <filesystem>
#include <string>

#include "base/result.hh"

namespace sanvelora::shell {

struct StagedDownload {
  std::string name;               // the plain file name it is to have in the download folder
  std::filesystem::path staging;  // the private folder it is written in, inside the download folder
  // Where it is written.
  std::filesystem::path file() const { return staging / name; }
  std::filesystem::path folder() const { return staging.parent_path(); }
};

// Makes the private folder in `folder` for a download suggested as `suggested`; fails with the
// system's text when the folder takes no new folder.
Result<StagedDownload> stage_download(const std::filesystem::path& folder, const std::string& suggested);

// Makes the written file owner-only and moves it into the download folder under the first free
// name; answers its path there. The private folder is left for discard_download.
Result<std::filesystem::path> publish_download(const StagedDownload& staged);

// Removes the private folder and whatever is still in it.
void discard_download(const StagedDownload& staged);

}  // namespace sanvelora::shell
