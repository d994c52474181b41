/*
 * Finds the user's folders from environment variables and the desktop's user-dirs.dirs file, and
 * prepares the application's own data and temporary folders with access for the owner alone. Every
 * variable goes through env_path, so an unusable one counts as unset and the next choice is tried.
 * Plain lookups answer nullopt when nothing fits, while the functions that create folders return
 * an error text that can be shown.
 */
#include "lib/app_paths.hh"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "lib/app_config.hh"

namespace sanvelora::paths {

namespace {

std::optional<fs::path> env_path(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  fs::path p(value);
  // A relative value would depend on the current working directory, so it is treated like a
  // missing one.
  if (!p.is_absolute()) return std::nullopt;
  return p;
}

std::optional<fs::path> config_home() {
  if (auto p = env_path("XDG_CONFIG_HOME")) return p;
  if (auto home = env_path("HOME")) return *home / ".config";
  return std::nullopt;
}

bool is_dir(const fs::path& p) {
  // The error_code form makes a missing or unreachable path answer false instead of throwing.
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// Creates `dir` (and its parents) and makes `dir` itself 0700.
Result<void> make_private_dir(const fs::path& dir) {
  std::error_code ec;
  // A folder that already exists is no error here, so this can run at each start.
  fs::create_directories(dir, ec);
  if (ec) return fail(ec.message() + ": " + dir.string());
  // create_directories leaves the mode to the umask, so it is set afterwards, which also narrows
  // an existing folder. New parents keep their default mode.
  if (::chmod(dir.c_str(), 0700) != 0) return fail(std::string(std::strerror(errno)) + ": " + dir.string());
  return {};
}

}  // namespace

std::optional<fs::path> data_home() {
  if (auto p = env_path("XDG_DATA_HOME")) return p;
  if (auto home = env_path("HOME")) return *home / ".local" / "share";
  return std::nullopt;
}

std::optional<fs::path> app_data_dir() {
  auto home = data_home();
  if (!home) return std::nullopt;
  return *home / std::string(config::identifier);
}

Result<fs::path> ensure_app_data_dir() {
  auto dir = app_data_dir();
  if (!dir) return fail("unknown path");
  if (auto made = make_private_dir(*dir); !made) return fail(made.error());
  return *dir;
}

std::optional<fs::path> user_dir(const char* name) {
  const std::string key = std::string("XDG_") + name + "_DIR=";
  auto home = env_path("HOME");
  if (auto cfg = config_home()) {
    std::ifstream in(*cfg / "user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
      // The key includes the "=" and must begin the line, so comments and longer names do not
      // match. The first matching line decides, since each path below it returns.
      if (line.rfind(key, 0) != 0) continue;
      std::string value = line.substr(key.size());
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      if (value.rfind("$HOME", 0) == 0) {
        if (!home) return std::nullopt;
        // Replaces the five characters of "$HOME": with a home of /home/a, "$HOME/Desktop" becomes
        // /home/a/Desktop.
        value = home->string() + value.substr(5);
      }
      fs::path p(value);
      if (!p.is_absolute()) return std::nullopt;
      // A user directory set to the home folder itself means "not configured".
      if (home && fs::path(p).lexically_normal() == home->lexically_normal()) return std::nullopt;
      // A configured folder that does not exist gives nullopt and not the fallback, which serves
      // only when no line names the folder.
      return is_dir(p) ? std::optional(p) : std::nullopt;
    }
  }
  if (!home) return std::nullopt;
  const std::string_view n = name;
  fs::path fallback = *home / (n == "DESKTOP" ? "Desktop" : n == "DOWNLOAD" ? "Downloads" : name);
  return is_dir(fallback) ? std::optional(fallback) : std::nullopt;
}

Result<fs::path> private_temp_dir() {
  fs::path dir;
  // The runtime folder belongs to one user, so a fixed name is enough there. The fallback may be
  // shared by all accounts, so its name carries the user id.
  if (auto runtime = env_path("XDG_RUNTIME_DIR"); runtime && is_dir(*runtime)) {
    dir = *runtime / "sanvelora-tmp";
  } else {
    fs::path base = env_path("TMPDIR").value_or("/tmp");
    dir = base / ("sanvelora-" + std::to_string(::getuid()));
  }
  // The mode is given at creation, so the folder is never open to others, even briefly. An entry
  // that already exists is accepted for now and judged by the checks below.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return fail(std::string(std::strerror(errno)) + ": " + dir.string());
  }
  struct stat st{};
  // lstat describes a symbolic link itself and not what it points to, so a link fails the folder
  // check that follows.
  if (::lstat(dir.c_str(), &st) != 0) return fail(std::string(std::strerror(errno)) + ": " + dir.string());
  if (!S_ISDIR(st.st_mode)) return fail("temporary folder is not a plain folder: " + dir.string());
  if (st.st_uid != ::getuid()) return fail("temporary folder belongs to another user: " + dir.string());
  // The mask covers the group and other bits: 0700 passes, while 0750 leaves 050 and is refused.
  // Unlike the data folder, this one is not narrowed.
  if ((st.st_mode & 077) != 0) return fail("temporary folder is open to other users: " + dir.string());
  return dir;
}

}  // namespace sanvelora::paths
