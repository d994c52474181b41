#pragma once
// Where a download made in a page is saved: the download folder under the suggested name, never
// over an existing file ("backup.json", then "backup (1).json", "backup (2).json", …).
#include <filesystem>
#include <string>

namespace sanvelora::shell {

// A suggested name reduced to a plain file name: folders and control characters are dropped, and
// an empty or dot-only name becomes "download".
std::string safe_file_name(const std::string& suggested);

// The first path in `folder` for `name` that does not exist yet.
std::filesystem::path unique_download_path(const std::filesystem::path& folder, const std::string& name);

}  // namespace sanvelora::shell
