#pragma once
// A download the host writes itself, from the pieces a page sends it one after another (a backup of
// any size), where WebKit would need the whole content in one place first: written into the
// private folder of a staged download (staged_download.hh), then made owner-only and moved beside
// the user's files under a free name, as a download WebKit wrote. What could not be written is
// told as WebKit's failures are (download_outcome.hh), and leaves nothing behind. Not bound to a
// thread, but used by one at a time.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/unique_fd.hh"
#include "shell/download_outcome.hh"
#include "shell/staged_download.hh"

namespace sanvelora::shell {

// The name under which the bridge script sends a download's pieces to the host (written_downloads.cc):
// {"begin": <suggested name>}, then {"download": <id>, "append": true} and {"download": <id>, "at":
// <offset>} with the piece's text beside the message, {"download": <id>, "rows": {...}} for the rows
// of a select (download_rows.hh), then {"download": <id>, "finish": <name>} or
// {"download": <id>, "abort": true}. Not the name of any command.
inline constexpr std::string_view download_piece_request = ".download-piece";

class WrittenDownload {
 public:
  // Begins a download suggested as `suggested` in the download folder `folder`. A folder that
  // takes no file is no failure here: the download then writes nothing and ends unsaved.
  WrittenDownload(const std::filesystem::path& folder, std::string suggested);
  ~WrittenDownload();  // discards whatever is not published
  WrittenDownload(const WrittenDownload&) = delete;
  WrittenDownload& operator=(const WrittenDownload&) = delete;

  // Adds `bytes` at the end. Once a piece fails, the download is lost: later pieces are not
  // written, and failed() says so.
  void append(std::string_view bytes);
  // Writes `bytes` over those at `offset`, all of which must have been written already (the head
  // of a file whose length was known before its content).
  void overwrite(std::uint64_t offset, std::string_view bytes);
  bool failed() const { return failure_.has_value(); }
  std::uint64_t size() const { return size_; }

  // Ends the download under `name` (made a plain file name): published when every piece was
  // written, else discarded. Once only.
  DownloadOutcome finish(const std::string& name);

 private:
  void lose(std::string error, std::uint64_t needed);

  std::filesystem::path folder_;
  std::string suggested_;
  std::optional<StagedDownload> staged_;
  UniqueFd file_;
  std::uint64_t size_ = 0;
  // Why a piece was not written, and how many bytes the file would have needed by then.
  std::optional<std::pair<std::string, std::uint64_t>> failure_;
  bool finished_ = false;
};

}  // namespace sanvelora::shell
