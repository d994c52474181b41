/*
 * Finds a free path for a download: the suggested name is reduced to its last part, then
 * candidates are looked up in the folder, without creating any.
 */
#include "shell/download_name.hh"

namespace sanvelora::shell {

std::string safe_file_name(const std::string& suggested) {
  std::string name = suggested;
  if (auto slash = name.find_last_of("/\\"); slash != std::string::npos) name = name.substr(slash + 1);
  std::string clean;
  for (char c : name) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) clean += c;
  }
  // An empty string has no character other than a dot either, so this one test covers "", "." and
  // "..".
  if (clean.find_first_not_of('.') == std::string::npos) return "download";
  return clean;
}

std::filesystem::path unique_download_path(const std::filesystem::path& folder, const std::string& name) {
  const std::string file = safe_file_name(name);
  std::error_code ec;
  auto candidate = folder / file;
  // symlink_status does not follow links, so a link whose target is missing still counts as taken.
  if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) return candidate;
  // "name (n).ext": the counter goes before the last extension; a leading dot is no extension.
  auto dot = file.find_last_of('.');
  // With dot at the end, ext is empty and ".hidden" becomes ".hidden (1)".
  if (dot == 0 || dot == std::string::npos) dot = file.size();
  const std::string stem = file.substr(0, dot);
  const std::string ext = file.substr(dot);
  for (int n = 1;; ++n) {
    candidate = folder / (stem + " (" + std::to_string(n) + ")" + ext);
    if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) return candidate;
  }
}

}  // namespace sanvelora::shell
