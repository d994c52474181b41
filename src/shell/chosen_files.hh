#pragma once
// Files the user chose in a file-open dialog, which the page of the window that asked may read
// through the app scheme (app_scheme.cc) under an unguessable token instead of by path: a worker
// of the page fetches a chosen file a range at a time, and the bytes never cross either main
// thread as one message. A token names one file for one window, and only until that window's page
// goes; a file replaced or changed since it was chosen is not served, so that a page reading a
// file in several passes (a backup checked, then imported) reads the same bytes each time. Main
// thread only.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hh"
#include "base/unique_fd.hh"

namespace sanvelora::shell {

// The path of the app scheme under which a chosen file is served: "/chosen-file/<token>".
inline constexpr std::string_view chosen_file_path = "/chosen-file/";

// What identifies the chosen file's content: the file system's own numbers for it, its size and
// the time of its last change.
struct ChosenFile {
  std::filesystem::path path;
  dev_t device = 0;
  ino_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t changed_ns = 0;
};

// The chosen file as it is now, or why it cannot be read.
Result<ChosenFile> look_at_file(const std::filesystem::path& path);

class ChosenFiles {
 public:
  // A window holds at most this many tokens; choosing one more lets go of its oldest.
  static constexpr std::size_t per_window = 16;

  // Records the file at `path` for the window labelled `owner` and answers its token. Fails with
  // the system's text when the file cannot be looked at or is no regular file.
  Result<std::string> grant(const std::string& owner, const std::filesystem::path& path);
  // The file of `token`, only for the window it was given to.
  std::optional<ChosenFile> find(std::string_view token, std::string_view owner) const;
  // Lets go of the window's tokens (its page is gone).
  void forget(std::string_view owner);
  std::size_t size() const { return files_.size(); }

 private:
  struct Granted {
    std::string owner;
    ChosenFile file;
    std::uint64_t order = 0;
  };
  std::map<std::string, Granted, std::less<>> files_;
  std::uint64_t next_order_ = 0;
};

// The shell's one table.
ChosenFiles& chosen_files();

// Opens the chosen file for reading; fails when the file at its path is no longer the one chosen
// (replaced, grown, shortened or written since).
Result<UniqueFd> open_chosen(const ChosenFile& file);

// The bytes [from, to) of a file of `size` bytes that a request's Range header asks for; `partial`
// is false when the whole file is answered (no header, or one this server ignores: several ranges,
// another unit, a malformed one). nullopt when the range cannot be satisfied (416).
struct ByteRange {
  std::uint64_t from = 0;
  std::uint64_t to = 0;
  bool partial = false;
};
std::optional<ByteRange> requested_range(std::optional<std::string_view> header, std::uint64_t size);

}  // namespace sanvelora::shell
