#include "lib/commands/pre_migration_backup.hh"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>

#include "base/app_paths.hh"
#include "base/durable_file.hh"
#include "base/system_text.hh"
#include "lib/commands/database_snapshot.hh"
#include "lib/commands/unicode_text.hh"

namespace sanvelora::commands {

namespace fs = std::filesystem;

namespace {

constexpr const char* database_name = "patients.db";
constexpr const char* marker_name = "last_migrated_version.txt";
constexpr const char* copies_folder_name = "pre_migration_backups";
constexpr std::size_t copies_kept = 5;

bool is_version_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-';
}

// The version becomes part of a file name: only version characters keep it from naming another
// folder ("/", "..") or carrying anything a file name should not hold.
bool is_version_text(std::string_view version) {
  return !version.empty() && std::all_of(version.begin(), version.end(), is_version_char);
}

bool is_decimal(std::string_view digits) {
  return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
         (digits.size() == 1 || digits.front() != '0');
}

// A copy's name: "patients-", a version, "-", the UNIX seconds without leading zeros, ".db". A
// version may hold dashes itself; the seconds follow the last one.
bool is_copy_name(std::string_view name) {
  constexpr std::string_view prefix = "patients-";
  constexpr std::string_view suffix = ".db";
  if (name.size() <= prefix.size() + suffix.size() || name.substr(0, prefix.size()) != prefix ||
      name.substr(name.size() - suffix.size()) != suffix) {
    return false;
  }
  const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  const std::size_t dash = middle.rfind('-');
  return dash != std::string_view::npos && is_version_text(middle.substr(0, dash)) &&
         is_decimal(middle.substr(dash + 1));
}

// The temporary files of copies whose process ended before the copy was complete. A copy being
// made at this moment (by a second instance of the program) holds its file's lock, and stays.
void remove_partial_copies(const fs::path& folder) {
  std::vector<fs::path> partials;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const auto target = partial_snapshot_target(it->path().filename().string());
    if (target && is_copy_name(*target)) partials.push_back(it->path());
  }
  for (const auto& partial : partials) remove_abandoned_partial(partial);
}

std::optional<std::string> read_whole_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(content).str();
}

Result<void> make_copies_folder(const fs::path& folder) {
  std::error_code ec;
  const bool created = fs::create_directories(folder, ec);
  if (ec) return fail(system_text(ec.value()));
  if (created && ::chmod(folder.c_str(), 0700) != 0) return fail(system_text(errno));
  return {};
}

}  // namespace

Result<std::optional<std::string>> backup_database_before_migration(std::string_view app_version) {
  if (!is_version_text(app_version)) {
    return fail("invalid application version: only letters, digits, \".\", \"+\" and \"-\" are allowed");
  }
  const auto data_dir = paths::app_data_dir();
  if (!data_dir) return fail("unknown path");

  const fs::path database = *data_dir / database_name;
  struct stat database_status {};
  if (::stat(database.c_str(), &database_status) != 0) return std::optional<std::string>();

  // Left-overs of a copy that was cut short go at the next start, whether a copy is due or not.
  const fs::path folder = *data_dir / copies_folder_name;
  remove_partial_copies(folder);

  const fs::path marker = *data_dir / marker_name;
  if (read_whole_file(marker) == app_version) return std::optional<std::string>();

  if (auto made = make_copies_folder(folder); !made) return fail(made.error());

  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  if (since_epoch.count() < 0) return fail("the system clock is set before 1970-01-01");
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();

  const fs::path copy = folder / ("patients-" + std::string(app_version) + "-" + std::to_string(seconds) + ".db");
  if (auto copied = snapshot_database(database, copy); !copied) return fail(copied.error());

  // Replaced whole, never rewritten in place: a power cut leaves the old version or the new one,
  // never an empty marker that would make the next start copy again.
  const auto marked = replace_file_durably(marker, app_version, 0600);
  prune_pre_migration_backups(folder, copy);
  if (!marked) return fail(marked.error());
  return std::optional(lossy_utf8(copy.string()));
}

void prune_pre_migration_backups(const fs::path& folder, const fs::path& keep) {
  struct Entry {
    fs::path path;
    timespec written;
  };
  std::vector<Entry> entries;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return;
    struct stat status {};
    // Only complete copies count: a file of the copy's name (a link or folder of that name is not
    // one). Partial copies, and whatever else someone put here, are neither counted nor deleted.
    if (!is_copy_name(it->path().filename().string())) continue;
    if (::lstat(it->path().c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    entries.push_back({it->path(), status.st_mtim});
  }
  if (entries.size() <= copies_kept) return;

  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.written.tv_sec != b.written.tv_sec ? a.written.tv_sec < b.written.tv_sec
                                                : a.written.tv_nsec < b.written.tv_nsec;
  });
  // The copy just made stays whatever its time says (a clock set back, files from the future).
  const fs::path kept = keep.lexically_normal();
  std::stable_partition(entries.begin(), entries.end(),
                        [&](const Entry& e) { return e.path.lexically_normal() != kept; });

  for (std::size_t i = 0; i + copies_kept < entries.size(); ++i) ::unlink(entries[i].path.c_str());
}

}  // namespace sanvelora::commands
