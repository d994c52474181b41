#include "services/sql/database.hh"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <string>

#include "services/sql/file_guard.hh"
#include "services/sql/statement.hh"

namespace sanvelora::sql {

namespace {

Result<void> exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return {};
  std::string text = message != nullptr ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return fail(std::move(text));
}

// Called by SQLite after each commit to the write-ahead log, in place of its own checkpoint rule.
int on_log_commit(void* log_pages, sqlite3* db, const char* /*schema*/, int pages) {
  *static_cast<int*>(log_pages) = pages;
  if (pages >= log_checkpoint_now_pages) {
    (void)sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    *static_cast<int*>(log_pages) = 0;
  }
  return SQLITE_OK;
}

}  // namespace

bool Database::checkpoint_due() const { return *log_pages_ >= log_checkpoint_pages; }

void Database::checkpoint_if_due() {
  if (!checkpoint_due()) return;
  // A checkpoint that readers keep from finishing leaves the rest for the next one, as SQLite's
  // own does; the next commit reports the log's length again.
  (void)sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  *log_pages_ = 0;
}

void Database::Close::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

// SQLite creates a missing file owner-only (its build sets the default permissions to 0600). The
// file is never opened here beside SQLite: closing that descriptor would drop the locks of this
// process's other connections to it.
Result<Database> Database::open(const std::filesystem::path& file) { return open_path(file.string()); }

Result<Database> Database::open_in_memory() { return open_path(":memory:"); }

bool Database::opened_read_only() const { return sqlite3_db_readonly(db_.get(), "main") == 1; }

void Database::reopen_if_writable_again() {
  if (!opened_read_only() || sqlite3_get_autocommit(db_.get()) == 0) return;
  // While this account still may not write the file (its mode, a read-only mount), a new open
  // would only give another read-only connection: the cheap check spares it on every write.
  const std::string file = sqlite3_db_filename(db_.get(), "main");
  if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) return;
  auto fresh = open_path(file);
  if (!fresh || fresh.value().opened_read_only()) return;
  // The old connection closes at the end of this block, its kept statements before its handle.
  Database replaced = std::move(*this);
  *this = std::move(fresh).value();
}

void Database::roll_back_open_transaction() {
  if (sqlite3_get_autocommit(db_.get()) == 0) (void)exec(db_.get(), "ROLLBACK");
}

Result<Database> Database::open_path(const std::string& path) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Database database(raw);  // owns the handle also when opening failed
  if (rc != SQLITE_OK) return fail(raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
  keep_to_own_file(raw);
  sqlite3_wal_hook(raw, on_log_commit, database.log_pages_.get());
  // The timeout first: switching to WAL itself needs a lock that another window may hold.
  sqlite3_busy_timeout(raw, busy_timeout_ms);
  // Two windows opening a new file at once can meet SQLite's busy answer without its busy handler
  // being asked (the switch to WAL is refused at once while another connection changes modes), so
  // the switch is retried within the same timeout.
  for (int waited_ms = 0;; waited_ms += 10) {
    auto wal = exec(raw, "PRAGMA journal_mode=WAL");
    if (wal) break;
    const int code = sqlite3_errcode(raw);
    if ((code != SQLITE_BUSY && code != SQLITE_LOCKED) || waited_ms >= busy_timeout_ms) return fail(wal.error());
    ::usleep(10 * 1000);
  }
  if (auto keys = exec(raw, "PRAGMA foreign_keys=ON"); !keys) return fail(keys.error());
  // The build's default already, said here too: a commit is answered only once its log is synced.
  if (auto synced = exec(raw, "PRAGMA synchronous=FULL"); !synced) return fail(synced.error());
  return database;
}

namespace {

bool blank(std::string_view text) { return text.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos; }

// The key of the `index`-th statement of `query` among the kept ones.
std::string kept_key(std::string_view query, std::size_t index) {
  std::string key(query);
  if (index > 0) {
    key += '\0';
    key += std::to_string(index);
  }
  return key;
}

}  // namespace

Result<std::int64_t> Database::run(std::string_view query, const nlohmann::json& values,
                                   const std::function<Result<void>(Statement&)>& step) {
  sqlite3* db = db_.get();
  std::int64_t changed = 0;
  std::size_t offset = 0;  // where the text of the next statement begins
  // Each statement is prepared only once the ones before it have run, the first time the query
  // comes (a later one may name what an earlier one creates), and kept for the next times.
  for (std::size_t index = 0; !blank(query.substr(offset)); ++index) {
    std::string key = kept_key(query, index);
    StatementCache::Kept* kept = kept_.find(key);
    if (kept == nullptr) {
      std::string_view rest;
      auto prepared = Statement::prepare(db, query.substr(offset), rest);
      if (!prepared) return fail(prepared.error());
      if (prepared.value().empty()) break;  // only comments are left
      kept = &kept_.keep(std::move(key), {std::move(prepared).value(), query.size() - rest.size()});
    }
    Statement& statement = kept->statement;
    auto ran = [&]() -> Result<void> {
      if (auto bound = statement.bind(values); !bound) return bound;
      // sqlite3_changes keeps its old value across statements that change no table (CREATE,
      // SELECT), so it is read only when the connection's running total moved.
      const std::int64_t before = sqlite3_total_changes64(db);
      if (auto stepped = step(statement); !stepped) return stepped;
      if (sqlite3_total_changes64(db) != before) changed += sqlite3_changes64(db);
      return {};
    }();
    // A kept statement lets go of its locks and read snapshot at once, as a finalized one would.
    statement.reset();
    if (!ran) return fail(ran.error());
    offset = kept->tail;
  }
  return changed;
}

Result<ExecuteOutcome> Database::execute(std::string_view query, const nlohmann::json& values, LockWait lock_wait) {
  reopen_if_writable_again();
  if (lock_wait == LockWait::None) sqlite3_busy_timeout(db_.get(), 0);
  auto changed = run(query, values, [](Statement& statement) { return statement.run(nullptr); });
  if (lock_wait == LockWait::None) sqlite3_busy_timeout(db_.get(), busy_timeout_ms);
  if (!changed) return fail(changed.error());
  return ExecuteOutcome{changed.value(), sqlite3_last_insert_rowid(db_.get())};
}

Result<nlohmann::ordered_json> Database::select(std::string_view query, const nlohmann::json& values) {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  const std::function<void(nlohmann::ordered_json)> append = [&rows](nlohmann::ordered_json row) {
    rows.push_back(std::move(row));
  };
  auto ran = run(query, values, [&append](Statement& statement) { return statement.run(&append); });
  if (!ran) return fail(ran.error());
  return rows;
}

Result<std::string> Database::select_text(std::string_view query, const nlohmann::json& values, RowBreaks* breaks) {
  std::string text = "[";
  bool any_row = false;
  auto ran = run(query, values, [&](Statement& statement) { return statement.write_rows(text, any_row, breaks); });
  if (!ran) return fail(ran.error());
  text += ']';
  return text;
}

Result<std::uint64_t> Database::select_indented(std::string_view query, const nlohmann::json& values,
                                                IndentedRows& out) {
  auto ran = run(query, values, [&out](Statement& statement) { return statement.write_indented_rows(out); });
  if (!ran) return fail(ran.error());
  if (!out.text.empty() && !out.flush(std::move(out.text))) return fail(std::string(rows_not_taken));
  out.text.clear();
  return out.rows;
}

}  // namespace sanvelora::sql
