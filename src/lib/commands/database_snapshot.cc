#include "lib/commands/database_snapshot.hh"

#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "base/durable_file.hh"
#include "base/left_behind.hh"
#include "base/system_text.hh"
#include "base/unique_fd.hh"

namespace sanvelora::commands {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view partial_infix = ".part-";
// mkstemp's "XXXXXX", which it replaces by letters and digits.
constexpr std::size_t partial_unique_length = 6;

struct ConnectionCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct BackupFinisher {
  void operator()(sqlite3_backup* backup) const { sqlite3_backup_finish(backup); }
};
using Backup = std::unique_ptr<sqlite3_backup, BackupFinisher>;

Result<Connection> open(const fs::path& path, int flags) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  Connection db(raw);
  if (rc != SQLITE_OK) return fail(db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc));
  return db;
}

// The temporary file the copy is built in, locked while it exists under this name; removed unless
// the copy was moved onto its target. The lock is let go only after the file is removed or renamed,
// so the clean-up of another process never takes a copy that is still being made.
class PartialFile {
 public:
  PartialFile(fs::path path, UniqueFd lock) : path_(std::move(path)), lock_(std::move(lock)) {}
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;
  ~PartialFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }  // `lock_` closes after this, releasing the lock
  const fs::path& path() const { return path_; }
  void release() { path_.clear(); }

 private:
  fs::path path_;
  UniqueFd lock_;
};

bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Creates an empty file with a fresh name beside `target`, mode 0600 (SQLite keeps the mode of an
// existing file and gives its journal the same mode), and locks it. The descriptor stays open for
// the life of the copy: it is not SQLite's, and it is closed only after SQLite has closed its own,
// so closing it cannot drop SQLite's locks on the file.
Result<std::unique_ptr<PartialFile>> create_partial(const fs::path& target) {
  std::string name = target.string() + std::string(partial_infix) + std::string(partial_unique_length, 'X');
  UniqueFd fd(::mkstemp(name.data()));
  if (!fd.valid()) return fail(system_text(errno));
  // A file system without flock leaves the copy unlocked: it is still made, and a leftover of it
  // is then never taken for an abandoned one.
  ::flock(fd.get(), LOCK_EX | LOCK_NB);
  return std::make_unique<PartialFile>(fs::path(name), std::move(fd));
}

}  // namespace

Result<void> snapshot_database(const fs::path& source, const fs::path& target) {
  // Read-only: the database is only read here. When no connection has it open, SQLite leaves the
  // empty "-wal" and "-shm" files it needed for reading beside it, as the next opening would.
  auto from = open(source, SQLITE_OPEN_READONLY);
  if (!from) return fail(from.error());
  // Another connection may be checkpointing or recovering the WAL for a moment.
  sqlite3_busy_timeout(from.value().get(), 5000);

  auto partial = create_partial(target);
  if (!partial) return fail(partial.error());
  {
    auto to = open(partial.value()->path(), SQLITE_OPEN_READWRITE);
    if (!to) return fail(to.error());
    // The copy is a new file that nobody else reads until it is renamed: no journal file is needed.
    sqlite3_exec(to.value().get(), "PRAGMA journal_mode=MEMORY", nullptr, nullptr, nullptr);

    Backup backup(sqlite3_backup_init(to.value().get(), "main", from.value().get(), "main"));
    if (!backup) return fail(sqlite3_errmsg(to.value().get()));
    // One step copies every page inside one read transaction of the source: a consistent snapshot.
    int rc = SQLITE_OK;
    for (int attempt = 0; attempt < 100; ++attempt) {
      rc = sqlite3_backup_step(backup.get(), -1);
      if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (rc != SQLITE_DONE) return fail(sqlite3_errstr(rc));
    backup.reset();
    // The pages carry the source's WAL mode; the copy is kept as a single self-contained file
    // instead, so that reading it never leaves "-wal" and "-shm" files beside it. The application
    // sets its own journal mode whenever it opens a database, so nothing is lost.
    char* message = nullptr;
    if (sqlite3_exec(to.value().get(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, &message) != SQLITE_OK) {
      std::string text = message ? message : sqlite3_errmsg(to.value().get());
      sqlite3_free(message);
      return fail(text);
    }
  }  // closing the connection leaves the copy complete and synced on disk
  if (::rename(partial.value()->path().c_str(), target.c_str()) != 0) return fail(system_text(errno));
  partial.value()->release();
  // The copy's name is on the disk only once its folder is.
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  return sync_folder(folder);
}

std::optional<std::string> partial_snapshot_target(std::string_view file_name) {
  const std::size_t tail = partial_infix.size() + partial_unique_length;
  if (file_name.size() <= tail) return std::nullopt;
  const std::string_view target = file_name.substr(0, file_name.size() - tail);
  const std::string_view suffix = file_name.substr(target.size());
  if (suffix.substr(0, partial_infix.size()) != partial_infix) return std::nullopt;
  const std::string_view unique = suffix.substr(partial_infix.size());
  if (!std::all_of(unique.begin(), unique.end(), is_ascii_alnum)) return std::nullopt;
  return std::string(target);
}

bool remove_abandoned_partial(const fs::path& partial) {
  // Held by a snapshot still being made; a process that ended lost its lock with it.
  const UniqueFd lock = lock_left_behind(partial, EntryKind::file);
  return lock.valid() && ::unlink(partial.c_str()) == 0;
}

}  // namespace sanvelora::commands
