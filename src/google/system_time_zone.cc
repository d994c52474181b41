/*
 * Finds the zone by trying two sources in turn and accepting a candidate only if it is well formed
 * and the database has a file for it. The public entry point gathers the TZ variable and the
 * target of the localtime link, then hands them to a function that touches neither environment nor
 * disk itself, so the choice can be tested with made-up inputs. No failure is reported: a source
 * that is unset, unreadable or unusable just passes the turn on, down to "UTC".
 */
#include "google/system_time_zone.hh"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace sanvelora::google {

namespace {

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// "Europe/Tirane", "UTC", "America/Argentina/Buenos_Aires", "Etc/GMT+1": letters, digits and
// "_", "+", "-" in pieces joined by "/"; no piece empty or made of dots.
bool is_zone_name(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  std::size_t piece = 0;
  // Runs one step past the last character so that the end of the name closes the last piece just
  // as a slash would.
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/') {
      // In "Europe//Tirane" the first slash sets piece to 7 and the second slash is at index 7, so
      // the piece between them is empty.
      if (i == piece) return false;
      piece = i + 1;
      continue;
    }
    const char c = name[i];
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                         c == '+' || c == '-';
    // A dot is not among the allowed characters, so ".." cannot lead the later file lookup out of
    // the database directory.
    if (!allowed) return false;
  }
  return true;
}

// The zone a path into the database names ("/usr/share/zoneinfo/Europe/Tirane",
// "../usr/share/zoneinfo/posix/Europe/Tirane"), empty when it names none.
std::string zone_in_path(std::string_view path) {
  constexpr std::string_view marker = "zoneinfo/";
  const std::size_t at = path.rfind(marker);
  // The marker must be a whole directory name: in "/etc/myzoneinfo/Europe/Tirane" it is found at
  // 7, but the character before it is "y", so the path names no zone.
  if (at == std::string_view::npos || (at > 0 && path[at - 1] != '/')) return {};
  std::string_view zone = path.substr(at + marker.size());
  for (std::string_view variant : {"posix/", "right/"}) {
    if (starts_with(zone, variant)) zone.remove_prefix(variant.size());
  }
  return std::string(zone);
}

bool zone_file_exists(const std::string& name) {
  const char* dir = std::getenv("TZDIR");
  const std::filesystem::path database = dir != nullptr && *dir != '\0' ? dir : "/usr/share/zoneinfo";
  std::error_code error;
  // The overload with an error code returns false on failure instead of throwing, so an unreadable
  // path counts as no such zone.
  return std::filesystem::is_regular_file(database / name, error);
}

}  // namespace

std::string time_zone_from(std::optional<std::string_view> tz, std::optional<std::string_view> localtime_target,
                           bool (*zone_exists)(const std::string& name)) {
  if (tz) {
    std::string_view value = *tz;
    // A leading colon is allowed in TZ before a file name and is no part of the zone's name.
    if (starts_with(value, ":")) value.remove_prefix(1);
    const std::string zone = starts_with(value, "/") ? zone_in_path(value) : std::string(value);
    if (is_zone_name(zone) && zone_exists(zone)) return zone;
  }
  if (localtime_target) {
    const std::string zone = zone_in_path(*localtime_target);
    if (is_zone_name(zone) && zone_exists(zone)) return zone;
  }
  return "UTC";
}

std::string system_time_zone() {
  const char* tz = std::getenv("TZ");
  std::error_code error;
  const std::filesystem::path target = std::filesystem::read_symlink("/etc/localtime", error);
  // The view passed below points into this string, so it has to live until the call has returned.
  const std::string target_text = target.string();
  return time_zone_from(tz ? std::optional<std::string_view>(tz) : std::nullopt,
                        error ? std::nullopt : std::optional<std::string_view>(target_text), zone_file_exists);
}

}  // namespace sanvelora::google
