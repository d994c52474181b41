#include "services/sql/sql_service.hh"

#include <future>
#include <vector>

#include "base/app_paths.hh"
#include "services/sql/connection_target.hh"
#include "services/sql/database.hh"

namespace sanvelora::sql {

namespace {

// A page's statements come one after another, each once the answer to the one before has reached
// it (a round trip of a few hundred microseconds): the connection's worker stays awake that long
// for the next one.
constexpr std::chrono::microseconds stay_awake_for_next{1000};

}  // namespace

struct SqlService::Connection {
  explicit Connection(ConnectionTarget t) : target(std::move(t)) {}

  ConnectionTarget target;
  std::optional<Database> database;                        // touched only on the worker; empty until opened
  SerialWorker worker{"sql-worker", stay_awake_for_next};  // last: joined before the database closes
};

namespace {

constexpr std::chrono::microseconds answer_with_request_within{1000};

std::string not_loaded(const std::string& db) { return "database " + db + " is not loaded"; }

Result<Database> open_target(const ConnectionTarget& target) {
  if (target.in_memory) return Database::open_in_memory();
  auto dir = paths::ensure_app_data_dir();
  if (!dir) return fail("cannot prepare the application data folder: " + dir.error());
  return Database::open(target_path(target, dir.value()));
}

}  // namespace

SqlService::SqlService() = default;

SqlService::~SqlService() {
  std::map<Key, std::shared_ptr<Connection>> open;
  {
    std::lock_guard lock(mutex_);
    open.swap(connections_);
  }
  open.clear();  // each connection's worker runs what is queued, then joins
}

void SqlService::load(const std::string& window, const std::string& db, shell::Responder respond) {
  auto target = parse_connection_text(db);
  if (!target) return respond.fail(target.error());
  std::lock_guard lock(mutex_);
  auto& connection = connections_[Key{window, db}];
  if (!connection) connection = std::make_shared<Connection>(target.value());
  Connection* c = connection.get();
  // A connection whose opening failed stays in the table unopened, and the next load retries.
  c->worker.post([c, db, respond] {
    if (!c->database) {
      auto opened = open_target(c->target);
      if (!opened) return respond.fail(opened.error());
      c->database.emplace(std::move(opened).value());
    }
    respond.ok(db);
  });
}

void SqlService::post(const std::string& window, const std::string& db, shell::Responder respond, CallerWaits waits,
                      std::function<void(Connection&)> task) {
  std::lock_guard lock(mutex_);
  auto found = connections_.find(Key{window, db});
  if (found == connections_.end()) return respond.fail(not_loaded(db));
  Connection* c = found->second.get();
  // Tasks hold the connection by plain pointer: the worker they run on is part of it and is joined
  // before it goes away.
  auto run = [c, db, respond, task = std::move(task)] {
    if (!c->database) return respond.fail(not_loaded(db));
    task(*c);
    // A checkpoint of the log waits until the connection has nothing more to run: a run of writes
    // (an import) is not stopped by it, and the log is synced soon after the run ends. As a task
    // of its own, so that a caller waiting for this statement is not kept for the checkpoint.
    if (c->database->checkpoint_due() && !c->worker.others_queued()) {
      c->worker.post([c] {
        if (!c->worker.others_queued()) c->database->checkpoint_if_due();
      });
    }
  };
  // A statement posted to an idle worker for a caller awaiting it alone is waited for a moment,
  // so that a short one is answered with its request instead of by a later turn of the main loop.
  if (waits == CallerWaits::WithOthersInFlight) return c->worker.post(std::move(run));
  c->worker.post_and_wait_if_idle(std::move(run), answer_with_request_within);
}

void SqlService::execute(const std::string& window, const std::string& db, std::string query, nlohmann::json values,
                         shell::Responder respond, CallerWaits waits, LockWait lock_wait) {
  post(
      window, db, respond, waits,
      [query = std::move(query), values = std::move(values), respond, lock_wait](Connection& c) {
        auto outcome = c.database->execute(query, values, lock_wait);
        if (!outcome) return respond.fail(outcome.error());
        respond.ok({{"rowsAffected", outcome.value().rows_affected}, {"lastInsertId", outcome.value().last_insert_id}});
      });
}

void SqlService::select(const std::string& window, const std::string& db, std::string query, nlohmann::json values,
                        shell::Responder respond, CallerWaits waits) {
  post(window, db, respond, waits, [query = std::move(query), values = std::move(values), respond](Connection& c) {
    // Text columns are not checked as UTF-8 by SQLite; invalid bytes become U+FFFD rather than
    // failing the whole answer.
    RowBreaks breaks{shell::answer_piece_bytes, {}};
    auto rows = c.database->select_text(query, values, &breaks);
    if (!rows) return respond.fail(rows.error());
    respond(shell::Reply::encoded(std::move(rows).value(), std::move(breaks.at)));
  });
}

void SqlService::select_indented(const std::string& window, const std::string& db, std::string query,
                                 nlohmann::json values, int depth, std::size_t piece_bytes,
                                 std::function<bool(std::string&&)> flush, shell::Responder respond) {
  post(window, db, respond, CallerWaits::WithOthersInFlight,
       [query = std::move(query), values = std::move(values), depth, piece_bytes, flush = std::move(flush),
        respond](Connection& c) {
         IndentedRows out{depth, piece_bytes, flush, {}, 0};
         auto rows = c.database->select_indented(query, values, out);
         if (!rows) return respond.fail(rows.error());
         respond.ok(rows.value());
       });
}

std::vector<std::shared_ptr<SqlService::Connection>> SqlService::take(const std::optional<std::string>& window,
                                                                      const std::optional<std::string>& db) {
  std::vector<std::shared_ptr<Connection>> taken;
  std::lock_guard lock(mutex_);
  for (auto it = connections_.begin(); it != connections_.end();) {
    if ((!window || it->first.first == *window) && (!db || it->first.second == *db)) {
      taken.push_back(std::move(it->second));
      it = connections_.erase(it);
    } else {
      ++it;
    }
  }
  return taken;
}

void SqlService::close(const std::string& window, const std::optional<std::string>& db, shell::Responder respond) {
  auto closing = take(window, db);
  if (db && closing.empty()) return respond.fail(not_loaded(*db));
  closer_.post([closing = std::move(closing), respond]() mutable {
    closing.clear();  // runs each connection's queued statements, joins its worker, closes SQLite
    respond.ok(true);
  });
}

void SqlService::forget_window(const std::string& window, std::function<void()> done) {
  auto closing = take(window, std::nullopt);
  for (const auto& connection : closing) {
    Connection* c = connection.get();
    // Queued last, so it follows whatever the page still had queued.
    c->worker.post([c] {
      if (c->database) c->database->roll_back_open_transaction();
    });
  }
  closer_.post([closing = std::move(closing), done = std::move(done)]() mutable {
    closing.clear();
    if (done) done();
  });
}

bool SqlService::finish(std::chrono::milliseconds limit) {
  auto closing = take(std::nullopt, std::nullopt);
  auto closed = std::make_shared<std::promise<void>>();
  auto all_closed = closed->get_future();
  // Queued on the closer, so it also waits for the closes and forgets queued before it.
  closer_.post([closing = std::move(closing), closed]() mutable {
    closing.clear();
    closed->set_value();
  });
  return all_closed.wait_for(limit) == std::future_status::ready;
}

void SqlService::batch(const std::string& window, const std::string& db, std::vector<BatchStatement> statements,
                       shell::Responder respond, CallerWaits waits) {
  post(window, db, respond, waits, [statements = std::move(statements), respond](Connection& c) {
    std::string text = "[";
    for (const BatchStatement& statement : statements) {
      if (&statement != &statements.front()) text += ',';
      if (statement.answers_rows) {
        auto rows = c.database->select_text(statement.query, statement.values);
        if (!rows) return respond.fail(rows.error());
        text += rows.value();
        continue;
      }
      auto outcome = c.database->execute(statement.query, statement.values);
      if (!outcome) return respond.fail(outcome.error());
      text += "{\"rowsAffected\":" + std::to_string(outcome.value().rows_affected) +
              ",\"lastInsertId\":" + std::to_string(outcome.value().last_insert_id) + '}';
    }
    text += ']';
    respond(shell::Reply::encoded(std::move(text)));
  });
}

}  // namespace sanvelora::sql
