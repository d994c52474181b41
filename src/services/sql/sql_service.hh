#pragma once
// The SQL host service: SQLite connections for the pages, keyed by (window label, connection
// text), so that every window has its own connection even when all open "sqlite:patients.db".
// Each connection runs on a worker thread of its own, its statements in the order they arrived;
// every answer is given from that worker thread. Callable from any thread.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/serial_worker.hh"
#include "services/sql/database.hh"
#include "shell/invocation.hh"

namespace sanvelora::sql {

// How the caller waits for a statement. A page awaiting this one answer gets it soonest when the
// handling waits a moment for a short statement on an idle connection and answers with it; a
// caller with other requests under way (an import sending rows ahead) would only be held up by
// that wait, since the next request is read after it.
enum class CallerWaits { ForThisAlone, WithOthersInFlight };

class SqlService {
 public:
  SqlService();
  // Closes every connection once its queued statements have run.
  ~SqlService();
  SqlService(const SqlService&) = delete;
  SqlService& operator=(const SqlService&) = delete;

  // Opens the database that `db` names for `window`, or reuses the window's open connection to
  // it; answers `db`, the text by which later calls address the connection.
  void load(const std::string& window, const std::string& db, shell::Responder respond);

  // Runs `query` with `values` (a JSON list bound to $1, $2, ...); answers
  // {"rowsAffected": n, "lastInsertId": n}. With LockWait::None a lock held by another connection
  // is answered as busy at once.
  void execute(const std::string& window, const std::string& db, std::string query, nlohmann::json values,
               shell::Responder respond, CallerWaits waits = CallerWaits::ForThisAlone,
               LockWait lock_wait = LockWait::UpToTimeout);

  // Runs `query` with `values`; answers the rows as JSON text: a list of objects keyed by column
  // name in column order.
  void select(const std::string& window, const std::string& db, std::string query, nlohmann::json values,
              shell::Responder respond, CallerWaits waits = CallerWaits::ForThisAlone);

  // Runs `query` with `values` and hands its rows to `flush` a piece of text at a time (at least
  // `piece_bytes`, the last one shorter), written as the elements of a list `depth` levels deep
  // in a document indented by two spaces (IndentedRows); answers the number of rows, or why they
  // could not all be read or taken. For a file the host writes from a select's rows without the
  // rows crossing to the page; `flush` runs on the connection's worker and may wait there.
  void select_indented(const std::string& window, const std::string& db, std::string query, nlohmann::json values,
                       int depth, std::size_t piece_bytes, std::function<bool(std::string&&)> flush,
                       shell::Responder respond);

  // Closes the window's connection to `db`, or all of the window's connections when `db` is
  // absent; answers true once the statements queued before have run.
  void close(const std::string& window, const std::optional<std::string>& db, shell::Responder respond);

  // The window's page went away (the window was destroyed, or its page is loading again): its
  // connections leave the table at once, so a new page opens fresh ones, and each one runs what it
  // still holds, rolls back a transaction the page left open, and closes. `done`, when given, runs
  // once all of them are closed.
  void forget_window(const std::string& window, std::function<void()> done = {});

  // The end of the process: every connection runs what it still holds and closes (a transaction
  // left open is rolled back; the last connection to a file checkpoints its write-ahead log into
  // it). Waits for that, after what earlier closes and forgets still do, at most `limit`; answers
  // whether all of it was done in time.
  bool finish(std::chrono::milliseconds limit);

  // One statement of a batch: a query with its values, and whether it answers its rows (as
  // select does) or what it changed (as execute does).
  struct BatchStatement {
    std::string query;
    nlohmann::json values;
    bool answers_rows = false;
  };

  // Runs `statements` in order on the connection's worker, with no other request between them, so
  // that a run of small statements (an import's rows) costs one request instead of one each.
  // Answers one JSON list text with a result per statement: its rows as select answers them, or
  // {"rowsAffected": n, "lastInsertId": n} as execute does. The first statement that fails ends
  // the batch, which then answers that statement's error text alone: the statements before it stay
  // done (inside a transaction the page began, they are the page's to commit or roll back), and
  // the ones after it do not run.
  void batch(const std::string& window, const std::string& db, std::vector<BatchStatement> statements,
             shell::Responder respond, CallerWaits waits = CallerWaits::ForThisAlone);

 private:
  struct Connection;
  using Key = std::pair<std::string, std::string>;  // (window label, connection text)

  // Takes the window's connections (or only the one to `db`; every window's when `window` is
  // absent) out of the table.
  std::vector<std::shared_ptr<Connection>> take(const std::optional<std::string>& window,
                                                const std::optional<std::string>& db);

  // Queues `task` on the connection's worker, or answers that `db` is not loaded.
  void post(const std::string& window, const std::string& db, shell::Responder respond, CallerWaits waits,
            std::function<void(Connection&)> task);

  std::mutex mutex_;
  std::map<Key, std::shared_ptr<Connection>> connections_;
  // Joins the workers of closed connections, so that close never blocks its caller.
  SerialWorker closer_{"sql-close"};
};

}  // namespace sanvelora::sql
