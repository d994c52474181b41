#pragma once
// One SQLite connection as the pages use it: opened in WAL mode with foreign keys enforced and a
// busy timeout, so that several windows, each with its own connection, can write one file.
// Its statements reach no other file (file_guard.hh). Every call runs outside any transaction and
// takes effect by itself.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.hh"
#include "services/sql/statement_cache.hh"

struct sqlite3;

namespace sanvelora::sql {

// How long a statement waits for another connection's write lock before failing as busy.
inline constexpr int busy_timeout_ms = 5000;

// How many prepared statements a connection keeps for reuse.
inline constexpr std::size_t kept_statements = 128;

// When the write-ahead log is copied back into the database file (a checkpoint, which syncs both
// files to disk). SQLite's own rule checkpoints inside the commit that takes the log past 1000
// pages, so a long run of small writes, such as an import, stops for two syncs every hundred rows
// or so. Here the commit that takes it past `log_checkpoint_pages` only marks a checkpoint as due,
// and the connection runs it once nothing more is asked of it (checkpoint_if_due); only a log past
// `log_checkpoint_now_pages` is checkpointed by the commit itself, which bounds the log's size.
inline constexpr int log_checkpoint_pages = 1000;
inline constexpr int log_checkpoint_now_pages = 10000;

// Whether a statement waits (up to busy_timeout_ms) while another connection holds the write lock,
// or answers busy at once. A page that takes the lock with BEGIN IMMEDIATE asks for the second, so
// that the connection's worker is free for the page's reads meanwhile and the page tries again.
enum class LockWait { UpToTimeout, None };

struct ExecuteOutcome {
  std::int64_t rows_affected = 0;
  std::int64_t last_insert_id = 0;
};

class Database {
 public:
  // Opens (creating it owner-only, 0600, when missing) the database file at `file`.
  static Result<Database> open(const std::filesystem::path& file);
  // A private database that lives as long as the connection.
  static Result<Database> open_in_memory();

  // Runs every statement of `query` in order, binding each one's $N from `values`, and stops at the
  // first failure (the statements before it stay done). Statements are prepared as they come, so
  // a later one may name what an earlier one creates. Answers the rows changed by all of them and
  // the connection's last inserted row id.
  Result<ExecuteOutcome> execute(std::string_view query, const nlohmann::json& values,
                                 LockWait lock_wait = LockWait::UpToTimeout);

  // Runs every statement of `query` like execute and answers their result rows, as
  // Statement::run writes them, in one list.
  Result<nlohmann::ordered_json> select(std::string_view query, const nlohmann::json& values);
  // The same rows written as one JSON array text, row by row, so that a large answer is never held
  // as a tree of values as well; with `breaks`, noting where it can be cut between rows.
  Result<std::string> select_text(std::string_view query, const nlohmann::json& values, RowBreaks* breaks = nullptr);

  // Runs every statement of `query` like execute and writes their result rows into `out`, each
  // piece of text handed to its flush as it fills and the rest at the end; answers how many rows
  // were written (also those the flush took before it stopped the reading, which fails).
  Result<std::uint64_t> select_indented(std::string_view query, const nlohmann::json& values, IndentedRows& out);

  // Rolls back a transaction that a page began and never ended, so that its locks and uncommitted
  // rows do not outlive the page. Does nothing outside a transaction.
  void roll_back_open_transaction();

  // Whether a commit left the log at `log_checkpoint_pages` or more since the last checkpoint.
  bool checkpoint_due() const;
  // Checkpoints the log, without waiting for other connections' readers, when one is due.
  void checkpoint_if_due();

  // Whether SQLite opened the file for reading only, as it does when the file cannot be written
  // (a read-only file, mount or medium). Such a connection stays so for its life.
  bool opened_read_only() const;

 private:
  struct Close {
    void operator()(sqlite3* db) const;
  };
  explicit Database(sqlite3* db) : db_(db) {}
  static Result<Database> open_path(const std::string& path);

  // A connection opened read-only tries its file again before a write outside a transaction and,
  // when the file now opens for writing, goes on with that connection: a file that was made
  // writable again is written without the page having to open it anew.
  void reopen_if_writable_again();

  // Runs each statement of `query`, stepping each one through `step`; counts changed rows. The
  // statements are taken from the kept ones, or prepared and kept.
  Result<std::int64_t> run(std::string_view query, const nlohmann::json& values,
                           const std::function<Result<void>(Statement&)>& step);

  // The log's length in pages after the last commit, as SQLite reports it; on the heap, where the
  // commit hook finds it when the Database moves. Before the handle: it outlives the connection.
  std::unique_ptr<int> log_pages_ = std::make_unique<int>(0);
  std::unique_ptr<sqlite3, Close> db_;
  StatementCache kept_{kept_statements};  // after the handle: finalized before it closes
};

}  // namespace sanvelora::sql
