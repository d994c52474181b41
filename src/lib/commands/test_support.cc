/*
 * Gives the command tests a throwaway home folder, an SQLite connection and file helpers that work
 * on the real file system. TemporaryHome changes environment variables of the whole process and
 * restores them in its destructor, so it has to outlive the code that should see the temporary
 * folders. Most failures are reported through the test framework; lnkinfo instead answers nullopt
 * when the tool is absent, so that a caller can skip.
 */
#include "lib/commands/test_support.hh"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include <gtest/gtest.h>

#include "base/app_paths.hh"

namespace sanvelora::commands::testing {

TemporaryHome::TemporaryHome() {
  std::string pattern = (fs::temp_directory_path() / "sanvelora-commands-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs a writable buffer; the path it returns
  // is copied into root_.
  root_ = ::mkdtemp(pattern.data());
  fs::create_directories(home());
  const std::vector<std::pair<const char*, fs::path>> vars = {
      {"HOME", home()}, {"XDG_DATA_HOME", home() / ".local" / "share"}, {"XDG_CONFIG_HOME", home() / ".config"}};
  for (const auto& [name, value] : vars) {
    const char* old = std::getenv(name);
    // The old value is copied before setenv, which may invalidate the pointer from getenv. nullopt
    // records that the variable was unset, so the destructor removes it rather than leaving it
    // empty.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name, value.c_str(), 1);
  }
}

TemporaryHome::~TemporaryHome() {
  for (const auto& [name, value] : saved_) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
  std::error_code ec;
  // A test may have taken permissions away from the root folder, which would block the removal.
  // The error code keeps both calls from throwing out of the destructor.
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(root_, ec);
}

fs::path TemporaryHome::make_data_dir() const {
  auto dir = paths::ensure_app_data_dir();
  EXPECT_TRUE(dir.ok()) << dir.error();
  return dir.ok() ? dir.value() : fs::path();
}

Db::Db(const fs::path& path, bool read_only) {
  const int flags = read_only ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  // SQLite normally sets the handle even when opening fails, so the message can be read from it
  // and the destructor still closes it.
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db_);
  }
}

Db::~Db() { sqlite3_close_v2(db_); }

void Db::exec(const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << (message ? message : "?");
  }
  sqlite3_free(message);
}

std::optional<long long> Db::scalar(const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  std::optional<long long> value;
  // A query without rows also gives nullopt, while an SQL NULL in the first column reads as 0.
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
    value = sqlite3_column_int64(stmt, 0);
  }
  sqlite3_finalize(stmt);
  return value;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  // A missing file and an empty one both give an empty string here.
  content << in.rdbuf();
  return content.str();
}

void write_file(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  ASSERT_TRUE(out.good()) << path;
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<LnkinfoOutput> lnkinfo(const fs::path& file) {
  const char* path = std::getenv("PATH");
  bool installed = false;
  // PATH is searched first because popen starts a shell, which succeeds even when the command does
  // not exist. Each pass tests the part before the next colon, and the part without one is the
  // last.
  for (std::string_view dirs = path ? path : ""; !installed;) {
    const auto colon = dirs.find(':');
    const fs::path candidate = fs::path(dirs.substr(0, colon)) / "lnkinfo";
    installed = ::access(candidate.c_str(), X_OK) == 0;
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  if (!installed) return std::nullopt;
  // The files tested live in our own temporary folders, whose names hold no quote.
  const std::string command = "lnkinfo '" + file.string() + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  LnkinfoOutput out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.text.append(buffer, n);
  // The output has been read to its end by now, so the tool cannot block on a full pipe while
  // pclose waits. Zero means that it exited normally with status 0.
  out.ok = ::pclose(pipe) == 0;
  return out;
}

void set_write_time(const fs::path& path, std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  const auto ns = duration_cast<nanoseconds>(t.time_since_epoch()).count();
  // Both the access and the write time are set, each split into whole seconds and a rest:
  // 1500000000 ns becomes 1 s and 500000000 ns.
  const timespec times[2] = {{ns / 1'000'000'000, ns % 1'000'000'000}, {ns / 1'000'000'000, ns % 1'000'000'000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

}  // namespace sanvelora::commands::testing
