#include "base/app_paths.hh"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "base/app_config.hh"
#include "base/unique_fd.hh"

namespace sanvelora::paths {

namespace {

std::optional<fs::path> env_path(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  fs::path p(value);
  if (!p.is_absolute()) return std::nullopt;
  return p;
}

std::optional<fs::path> config_home() {
  if (auto p = env_path("XDG_CONFIG_HOME")) return p;
  if (auto home = env_path("HOME")) return *home / ".config";
  return std::nullopt;
}

bool is_dir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// Creates `dir` (and its parents) and makes `dir` itself 0700.
Result<void> make_private_dir(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return fail(ec.message() + ": " + dir.string());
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
      if (line.rfind(key, 0) != 0) continue;
      std::string value = line.substr(key.size());
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      if (value.rfind("$HOME", 0) == 0) {
        if (!home) return std::nullopt;
        value = home->string() + value.substr(5);
      }
      fs::path p(value);
      if (!p.is_absolute()) return std::nullopt;
      // A user directory set to the home folder itself means "not configured".
      if (home && fs::path(p).lexically_normal() == home->lexically_normal()) return std::nullopt;
      return is_dir(p) ? std::optional(p) : std::nullopt;
    }
  }
  if (!home) return std::nullopt;
  const std::string_view n = name;
  fs::path fallback = *home / (n == "DESKTOP" ? "Desktop" : n == "DOWNLOAD" ? "Downloads" : name);
  return is_dir(fallback) ? std::optional(fallback) : std::nullopt;
}

Result<fs::path> private_temp_dir() {
  // The folder is named inside a base that is resolved first, so the path handed out is the one
  // the system sees (no symbolic links, no "..") and "$TEMP" checks compare like with like.
  fs::path base;
  std::string name;
  if (auto runtime = env_path("XDG_RUNTIME_DIR"); runtime && is_dir(*runtime)) {
    base = *runtime;
    name = "sanvelora-tmp";
  } else {
    base = env_path("TMPDIR").value_or("/tmp");
    name = "sanvelora-" + std::to_string(::getuid());
  }
  std::error_code ec;
  const fs::path real_base = fs::canonical(base, ec);
  if (ec) return fail(ec.message() + ": " + base.string());
  const fs::path dir = real_base / name;

  const bool created = ::mkdir(dir.c_str(), 0700) == 0;
  if (!created && errno != EEXIST) return fail(std::string(std::strerror(errno)) + ": " + dir.string());

  // Look at the folder through a descriptor opened without following a link, so what is checked is
  // what is there; a symbolic link or a non-folder fails to open as a folder.
  const UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) {
    if (errno == ELOOP || errno == ENOTDIR) return fail("temporary folder is not a plain folder: " + dir.string());
    return fail(std::string(std::strerror(errno)) + ": " + dir.string());
  }
  // mkdir's mode is narrowed by the umask; a folder we have just made gets exactly 0700.
  if (created && ::fchmod(fd.get(), 0700) != 0) return fail(std::string(std::strerror(errno)) + ": " + dir.string());
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return fail(std::string(std::strerror(errno)) + ": " + dir.string());
  if (st.st_uid != ::getuid()) return fail("temporary folder belongs to another user: " + dir.string());
  if ((st.st_mode & 077) != 0) return fail("temporary folder is open to other users: " + dir.string());
  return dir;
}

}  // namespace sanvelora::paths
