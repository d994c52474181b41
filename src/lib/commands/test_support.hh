#pragma once
// Helpers shared by the tests of the host commands: a private home folder per test and a small
// SQLite connection.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace sanvelora::commands::testing {

namespace fs = std::filesystem;

// HOME, XDG_DATA_HOME and XDG_CONFIG_HOME point into a fresh temporary folder for the life of the
// object; the previous values come back and the folder is removed afterwards.
class TemporaryHome {
 public:
  TemporaryHome();
  ~TemporaryHome();
  TemporaryHome(const TemporaryHome&) = delete;
  TemporaryHome& operator=(const TemporaryHome&) = delete;

  const fs::path& root() const { return root_; }
  fs::path home() const { return root_ / "home"; }
  // The application data directory, created 0700 as the SQL service creates it.
  fs::path make_data_dir() const;

 private:
  fs::path root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A connection that fails the test on any SQLite error.
class Db {
 public:
  explicit Db(const fs::path& path, bool read_only = false);
  ~Db();
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  void exec(const std::string& sql);
  // The first column of the first row as an integer; nullopt when the statement fails.
  std::optional<long long> scalar(const std::string& sql);

 private:
  sqlite3* db_ = nullptr;
};

std::string read_file(const fs::path& path);
void write_file(const fs::path& path, const std::string& content);
// The names in a folder, sorted.
std::vector<std::string> names_in(const fs::path& folder);
// What `lnkinfo` prints for the file, and whether it succeeded; nullopt when lnkinfo is not installed.
struct LnkinfoOutput {
  std::string text;
  bool ok = false;
};
std::optional<LnkinfoOutput> lnkinfo(const fs::path& file);
// Sets the last-write time of a file or folder, not following links.
void set_write_time(const fs::path& path, std::chrono::system_clock::time_point t);

}  // namespace sanvelora::commands::testing
