/*
 * Drives SqlService through its operation table, against SQLite databases under a temporary data
 * folder. A test sends JSON arguments under a window label; the answer, given by the connection's
 * worker or straight away when the request is refused, travels through a promise into a future.
 * Sending many requests before reading any future builds up a queue, while the helpers that wait
 * for each answer keep steps strictly one after another. The service is destroyed before the
 * folder is removed, so no worker still has files open in it.
 */
#include "services/sql/sql_service.hh"

#include <stdlib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "services/sql/sql_operations.hh"

namespace sanvelora::sql {
namespace {

using shell::Json;
using shell::Reply;

// Two windows that load this text get separate connections to one file.
const std::string db = "sqlite:patients.db";

// A service in a data folder of its own, driven through its operations the way the shell does.
class SqlServiceTest : public ::testing::Test {
 protected:
  // The variable is set before any load, because a connection's worker looks up the data folder at
  // the moment it opens the database.
  void SetUp() override {
    // A writable array, since mkdtemp replaces the X's in place; afterwards it holds the folder's
    // real path.
    char pattern[] = "/tmp/sanvelora-sql-service-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    data_home_ = pattern;
    ::setenv("XDG_DATA_HOME", pattern, 1);
    service_ = std::make_unique<SqlService>();
    for (auto& operation : sql_operations(*service_)) operations_.emplace(operation.key, operation.run);
  }
  void TearDown() override {
    // Runs the statements still queued and joins the workers. With the variable unset or the
    // folder removed first, a late open could land elsewhere or fail.
    service_.reset();
    ::unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(data_home_);
  }

  // Returns when the handler does, which may be before the answer exists. The promise is shared
  // because the responder is copied into the worker's task. A request must be answered once: a
  // second set_value would throw.
  std::future<Reply> send(const std::string& name, Json args, const std::string& window = "main") {
    auto promise = std::make_shared<std::promise<Reply>>();
    auto future = promise->get_future();
    shell::Invocation invocation;
    invocation.name = name;
    invocation.payload = std::move(args);
    invocation.caller.window_label = window;
    invocation.respond = shell::Responder([promise](Reply reply) { promise->set_value(std::move(reply)); });
    // An unknown operation name throws out_of_range here.
    operations_.at(name)(std::move(invocation));
    return future;
  }

  // Waits for the answer, so calls made through this run one after another. If the responder is
  // dropped unanswered, the future turns ready and get() throws broken_promise.
  Reply call(const std::string& name, Json args, const std::string& window = "main") {
    auto future = send(name, std::move(args), window);
    EXPECT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    return future.get();
  }

  // The value of a successful answer; select answers come as JSON text.
  Json ok(const Reply& reply) {
    EXPECT_NE(reply.kind, Reply::Kind::Error) << reply.error;
    // Rows and batch results arrive as encoded text, the other answers as a value. Once parsed, 98
    // and 98.0 compare equal, so tests that care about the exact form read json_text instead.
    return reply.kind == Reply::Kind::JsonText ? Json::parse(reply.json_text) : reply.value;
  }
  Json ok(const std::string& name, Json args, const std::string& window = "main") {
    return ok(call(name, std::move(args), window));
  }
  std::string error(const std::string& name, Json args, const std::string& window = "main") {
    Reply reply = call(name, std::move(args), window);
    EXPECT_EQ(reply.kind, Reply::Kind::Error);
    return reply.error;
  }

  std::filesystem::path app_data_dir() const { return data_home_ / "com.tolmark.sanvelora"; }

  std::filesystem::path data_home_;
  std::unique_ptr<SqlService> service_;
  // Keyed by operation name. The handlers refer to the service they were made for, so the table
  // must be refilled whenever service_ is replaced.
  std::map<std::string, std::function<void(shell::Invocation)>> operations_;
};

TEST_F(SqlServiceTest, LoadOpensPatientsDbInThePrivateDataFolderAndAnswersTheConnectionText) {
  EXPECT_EQ(ok("sql.load", {{"db", db}}), db);
  // Creating a table changes no rows, and a new connection has no last insert id yet, hence both
  // zeros.
  EXPECT_EQ(ok("sql.execute", {{"db", db}, {"query", "CREATE TABLE t (v)"}}),
            Json({{"rowsAffected", 0}, {"lastInsertId", 0}}));
  struct stat st {};
  ASSERT_EQ(::stat(app_data_dir().c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: 0700 keeps the folder to its
  // owner, as 0600 below does for the database file.
  EXPECT_EQ(st.st_mode & 0777, 0700);
  ASSERT_EQ(::stat((app_data_dir() / "patients.db").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600);

  // The name is refused while the connection text is parsed, before anything is posted to a
  // worker. Seen from the application data folder, this path would land in data_home_, which is
  // where the check below looks.
  EXPECT_EQ(error("sql.load", {{"db", "sqlite:../elsewhere.db"}}),
            "invalid database name \"../elsewhere.db\": a plain file name in the application data folder is expected");
  EXPECT_FALSE(std::filesystem::exists(data_home_ / "elsewhere.db"));
}

TEST_F(SqlServiceTest, EachWindowHasItsOwnConnectionAndALoadAgainReusesIt) {
  ok("sql.load", {{"db", db}});
  // A temporary table lives in one connection only.
  ok("sql.execute", {{"db", db}, {"query", "CREATE TEMP TABLE mine (v)"}});
  // Had this opened a second connection, the temporary table would be gone and the select below
  // would fail.
  ok("sql.load", {{"db", db}});
  EXPECT_EQ(ok("sql.select", {{"db", db}, {"query", "SELECT COUNT(*) AS n FROM mine"}}), Json::parse(R"([{"n":0}])"));

  // The file is already open in "main", yet "settings" has no connection under this text until it
  // loads one itself.
  EXPECT_EQ(error("sql.select", {{"db", db}, {"query", "SELECT 1"}}, "settings"),
            "database sqlite:patients.db is not loaded");
  ok("sql.load", {{"db", db}}, "settings");
  EXPECT_EQ(error("sql.select", {{"db", db}, {"query", "SELECT * FROM mine"}}, "settings"), "no such table: mine");
}

TEST_F(SqlServiceTest, StatementsRunInArrivalOrderAndSelectKeepsColumnOrderAndNumberKinds) {
  ok("sql.load", {{"db", db}});
  ok("sql.execute", {{"db", db}, {"query", "CREATE TABLE seq (i INTEGER, r REAL)"}});
  std::vector<std::future<Reply>> pending;
  for (int i = 0; i < 100; ++i) {
    // Values bind by their number: $1 is the integer i and $2 the double, although $2 comes first
    // in the statement.
    pending.push_back(send(
        "sql.execute", {{"db", db}, {"query", "INSERT INTO seq (r, i) VALUES ($2, $1)"}, {"values", {i, i * 1.0}}}));
  }
  // Sent before any insert's answer has been read, so it relies on queue order alone to find all
  // 100 rows. Offset 98 leaves the last two, 98 and 99.
  auto last = send("sql.select", {{"db", db}, {"query", "SELECT r, i FROM seq ORDER BY rowid LIMIT 2 OFFSET 98"}});
  // Row ids in the new table count from 1, so insert i must be the (i + 1)th to run: i = 0 gets id
  // 1 and i = 99 gets id 100.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ok(pending[i].get())["lastInsertId"], i + 1);
  Reply rows = last.get();
  ASSERT_EQ(rows.kind, Reply::Kind::JsonText) << rows.error;
  // Compared as text to tell 98.0 from 98, and to see r before i as in the select, which sorting
  // by name would reverse.
  EXPECT_EQ(rows.json_text, R"([{"r":98.0,"i":98},{"r":99.0,"i":99}])");
}

TEST_F(SqlServiceTest, TwoWindowsWritingAtOnceNeverSeeALockedDatabase) {
  ok("sql.load", {{"db", db}}, "main");
  ok("sql.load", {{"db", db}}, "settings");
  ok("sql.execute", {{"db", db}, {"query", "CREATE TABLE n (v INTEGER UNIQUE, who TEXT)"}});
  // Each insert reads the largest value and writes the next one: it needs the write lock for the
  // whole statement, and a lost race would show as a UNIQUE failure.
  constexpr int per_window = 150;
  // Queues all of a window's inserts before reading any answer, so both connections have work at
  // the same time. Failures are returned, leaving the assertions to the test's own thread.
  auto writer = [&](const std::string& window) {
    std::vector<std::future<Reply>> answers;
    for (int i = 0; i < per_window; ++i) {
      answers.push_back(send("sql.execute",
                             {{"db", db},
                              {"query", "INSERT INTO n (v, who) SELECT COALESCE(MAX(v), 0) + 1, $1 FROM n"},
                              {"values", {window}}},
                             window));
    }
    std::vector<std::string> failures;
    for (auto& answer : answers) {
      Reply reply = answer.get();
      if (reply.kind == Reply::Kind::Error) failures.push_back(reply.error);
    }
    return failures;
  };
  // Both threads look up handlers in operations_ at once, which holds only as long as nothing
  // changes the table meanwhile.
  auto main_writes = std::async(std::launch::async, writer, "main");
  auto settings_writes = std::async(std::launch::async, writer, "settings");
  for (auto failures : {main_writes.get(), settings_writes.get()}) {
    // The message is built only when the expectation fails, so front() is not reached on an empty
    // list.
    EXPECT_TRUE(failures.empty()) << failures.size() << " failed, first: " << failures.front();
  }
  // Two windows times 150 inserts make 300 rows. With v unique and its maximum also 300, each
  // value from 1 to 300 was written once, so no insert worked from a stale maximum.
  EXPECT_EQ(
      ok("sql.select", {{"db", db}, {"query", "SELECT COUNT(*) AS c, MAX(v) AS m, COUNT(DISTINCT who) AS w FROM n"}},
         "settings"),
      Json::parse(R"([{"c":300,"m":300,"w":2}])"));
}

TEST_F(SqlServiceTest, CloseAnswersAfterTheQueuedStatementsAndForgetsOnlyThatWindowsConnections) {
  ok("sql.load", {{"db", db}});
  ok("sql.load", {{"db", "sqlite::memory:"}});
  ok("sql.load", {{"db", db}}, "settings");
  ok("sql.execute", {{"db", db}, {"query", "CREATE TABLE q (v)"}});
  std::vector<std::future<Reply>> inserts;
  for (int i = 0; i < 50; ++i) {
    inserts.push_back(send("sql.execute", {{"db", db}, {"query", "INSERT INTO q VALUES ($1)"}, {"values", {i}}}));
  }
  // No db is named, so both of the window's connections go: the file's and the one in memory.
  EXPECT_EQ(ok("sql.close", Json::object()), true);
  // The connections left the table as soon as close was called, but the inserts queued before it
  // still ran and succeeded.
  for (auto& insert : inserts) ok(insert.get());

  EXPECT_EQ(error("sql.select", {{"db", db}, {"query", "SELECT 1"}}), "database sqlite:patients.db is not loaded");
  EXPECT_EQ(error("sql.select", {{"db", "sqlite::memory:"}, {"query", "SELECT 1"}}),
            "database sqlite::memory: is not loaded");
  // The other window keeps its connection and sees the 50 rows that "main" committed.
  EXPECT_EQ(ok("sql.select", {{"db", db}, {"query", "SELECT COUNT(*) AS c FROM q"}}, "settings"),
            Json::parse(R"([{"c":50}])"));
  EXPECT_EQ(ok("sql.close", {{"db", db}}, "settings"), true);
  // Naming a connection that is no longer there is an error; a close without db would answer true
  // even with nothing open.
  EXPECT_EQ(error("sql.close", {{"db", db}}, "settings"), "database sqlite:patients.db is not loaded");
}

TEST_F(SqlServiceTest, AForgottenWindowsOpenTransactionIsRolledBackAndItsLabelStartsAfresh) {
  ok("sql.load", {{"db", db}});
  ok("sql.execute", {{"db", db}, {"query", "CREATE TABLE w (v)"}});
  ok("sql.load", {{"db", db}}, "growth-chart-7");
  ok("sql.execute", {{"db", db}, {"query", "INSERT INTO w VALUES ('committed')"}}, "growth-chart-7");
  // IMMEDIATE takes the write lock now, so "main" cannot write until this transaction ends.
  ok("sql.execute", {{"db", db}, {"query", "BEGIN IMMEDIATE"}}, "growth-chart-7");
  ok("sql.execute", {{"db", db}, {"query", "INSERT INTO w VALUES ('uncommitted')"}}, "growth-chart-7");

  std::promise<void> forgotten;
  // The callback runs on the closer's thread once the window's connection is gone, so waiting for
  // it means the lock has been given up.
  service_->forget_window("growth-chart-7", [&forgotten] { forgotten.set_value(); });
  ASSERT_EQ(forgotten.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);

  // The write lock is free again at once, not after the busy time-out.
  const auto before = std::chrono::steady_clock::now();
  ok("sql.execute", {{"db", db}, {"query", "INSERT INTO w VALUES ('main')"}});
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
  // Forgetting took the connection out of the table, so the label has to load again.
  EXPECT_EQ(error("sql.select", {{"db", db}, {"query", "SELECT 1"}}, "growth-chart-7"),
            "database sqlite:patients.db is not loaded");

  // The label's next page gets a connection outside any transaction, whose writes others see.
  ok("sql.load", {{"db", db}}, "growth-chart-7");
  ok("sql.execute", {{"db", db}, {"query", "BEGIN IMMEDIATE"}}, "growth-chart-7");
  ok("sql.execute", {{"db", db}, {"query", "INSERT INTO w VALUES ('again')"}}, "growth-chart-7");
  ok("sql.execute", {{"db", db}, {"query", "COMMIT"}}, "growth-chart-7");
  // The missing 'uncommitted' shows that the abandoned transaction was rolled back and not
  // committed on close; 'again' shows that the new connection's commit reached the file.
  EXPECT_EQ(ok("sql.select", {{"db", db}, {"query", "SELECT group_concat(v, ',') AS v FROM w"}}),
            Json::parse(R"([{"v":"committed,main,again"}])"));
}

TEST_F(SqlServiceTest, FinishingRunsEveryQueuedStatementAndLeavesTheFileCheckpointed) {
  ok("sql.load", {{"db", db}});
  ok("sql.execute", {{"db", db}, {"query", "CREATE TABLE queued (n INTEGER)"}});
  ok("sql.load", {{"db", db}}, "settings");
  // Each commit is synced, and one connection's queue runs back to back, so the other waits for
  // the write lock until it is through: few enough rows that this stays well within the lock wait
  // even on a loaded machine.
  constexpr int rows = 600;
  std::vector<std::future<Reply>> answers;
  for (int n = 0; n < rows; ++n) {
    // Odd numbers go to "main" and even ones to "settings", 300 inserts on each of two connections
    // to the same file.
    answers.push_back(send("sql.execute", {{"db", db}, {"query", "INSERT INTO queued VALUES ($1)"}, {"values", {n}}},
                           n % 2 ? "main" : "settings"));
  }
  // Straight after queueing, as when the last window has closed.
  ASSERT_TRUE(service_->finish(std::chrono::seconds(20)));
  // Since finish answered true, every connection has run its queue and closed, so none of these
  // futures has to be waited for.
  for (auto& answer : answers) EXPECT_NE(answer.get().kind, Reply::Kind::Error);
  // SQLite deletes the -wal file when the last connection closes after checkpointing it, so its
  // absence stands for both.
  EXPECT_FALSE(std::filesystem::exists(app_data_dir() / "patients.db-wal")) << "the log was not checkpointed";

  // A new service shares nothing with the old one but the file, so the count below comes from what
  // was stored there.
  service_ = std::make_unique<SqlService>();
  // Needed before refilling: emplace keeps an existing entry, so without this the old handlers
  // would stay, bound to the destroyed service.
  operations_.clear();
  for (auto& operation : sql_operations(*service_)) operations_.emplace(operation.key, operation.run);
  ok("sql.load", {{"db", db}});
  EXPECT_EQ(ok("sql.select", {{"db", db}, {"query", "SELECT COUNT(*) AS c FROM queued"}}),
            Json::parse(R"([{"c":600}])"));
}

TEST_F(SqlServiceTest, ALongLogIsCheckpointedOnceTheConnectionHasNothingMoreToRun) {
  ok("sql.load", {{"db", db}});
  ok("sql.execute", {{"db", db}, {"query", "CREATE TABLE pages (n INTEGER PRIMARY KEY, filler BLOB)"}});
  const auto file = app_data_dir() / "patients.db";
  // New pages go to the write-ahead log first, and the database file grows only when a checkpoint
  // copies them over.
  const auto before = std::filesystem::file_size(file);
  constexpr int rows = 800;  // about 1600 pages of log
  std::vector<std::future<Reply>> answers;
  for (int n = 0; n < rows; ++n) {
    answers.push_back(
        send("sql.execute", {{"db", db}, {"query", "INSERT INTO pages (filler) VALUES (zeroblob(3000))"}}));
  }
  for (auto& answer : answers) EXPECT_NE(answer.get().kind, Reply::Kind::Error);
  // A statement that comes just after the last row (its answer leaves before the worker looks for
  // more to run) defers the checkpoint until it has run too.
  EXPECT_EQ(ok("sql.select", {{"db", db}, {"query", "SELECT COUNT(*) AS c FROM pages"}}),
            Json::parse(R"([{"c":800}])"));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // 800 rows of 3000 bytes are 2,400,000 bytes, which the file can gain only from the log. It is
  // polled because the checkpoint is a task of its own that no answer reports; the deadline keeps
  // a missing one from looping forever.
  while (std::filesystem::file_size(file) < before + rows * 3000 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The connection is still open, so this growth comes from the checkpoint after the queue ran
  // dry, not from the one made on closing.
  EXPECT_GE(std::filesystem::file_size(file), before + rows * 3000) << "the log was not checkpointed";
}

TEST_F(SqlServiceTest, AFailedOpenIsReportedAndALaterLoadTriesAgain) {
  // No load has run yet to create the folder, and the bad file must be there before the first one.
  std::filesystem::create_directories(app_data_dir());
  const auto file = app_data_dir() / "patients.db";
  // 200 bytes of x lack the header of a SQLite file. The temporary stream closes at the end of
  // this statement, so the bytes are written before the load.
  std::ofstream(file) << std::string(200, 'x');
  EXPECT_EQ(error("sql.load", {{"db", db}}), "file is not a database");
  // The failed connection stays in the table without a database, and its statements get the same
  // answer as if it had never been loaded.
  EXPECT_EQ(error("sql.select", {{"db", db}, {"query", "SELECT 1"}}), "database sqlite:patients.db is not loaded");

  std::filesystem::remove(file);
  // Reuses that table entry, whose worker now creates a new file in place of the removed one.
  EXPECT_EQ(ok("sql.load", {{"db", db}}), db);
  EXPECT_EQ(ok("sql.select", {{"db", db}, {"query", "SELECT 1 AS one"}}), Json::parse(R"([{"one":1}])"));
}

TEST_F(SqlServiceTest, MalformedArgumentsAreRefusedWithoutRunningAnything) {
  ok("sql.load", {{"db", db}});
  // Case i is checked against expected[i] below, so an entry added to one list needs its partner
  // at the same place in the other.
  const std::pair<const char*, Json> cases[] = {
      {"sql.load", Json::object()},
      {"sql.load", {{"db", 5}}},
      {"sql.execute", {{"query", "SELECT 1"}}},
      {"sql.execute", {{"db", db}}},
      {"sql.select", {{"db", db}, {"query", 1}}},
      {"sql.select", {{"db", db}, {"query", "SELECT $1"}, {"values", "x"}}},
      {"sql.execute", Json::array()},
      {"sql.close", {{"db", 1}}},
      {"sql.execute", {{"db", db}, {"query", "BEGIN IMMEDIATE"}, {"waitsForLock", "no"}}},
  };
  const std::string expected[] = {
      "missing text argument db",           "missing text argument db",
      "missing text argument db",           "missing text argument query",
      "missing text argument query",        "values must be a list",
      "the arguments must be an object",    "db must be text",
      "waitsForLock must be true or false",
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(error(cases[i].first, cases[i].second), expected[i]) << cases[i].first << " " << cases[i].second;
  }
  // A null values list means no values.
  EXPECT_EQ(ok("sql.select", {{"db", db}, {"query", "SELECT 1 AS one"}, {"values", nullptr}}),
            Json::parse(R"([{"one":1}])"));
}

TEST_F(SqlServiceTest, ABatchRunsItsStatementsInOrderAndAnswersEachOnesResultInOneList) {
  ok("sql.load", {{"db", db}});
  ok("sql.execute", {{"db", db}, {"query", "CREATE TABLE b (id INTEGER PRIMARY KEY, v TEXT UNIQUE)"}});
  // Statement 1 has no query and repeats the insert. Statement 4, with a null query, repeats the
  // INSERT OR IGNORE and its trailing select; its value "one" is already there, so it adds 0 rows
  // and the last id stays 3.
  const Json statements = Json::parse(R"json([
    {"query": "INSERT INTO b (v) VALUES ($1)", "values": ["one"]},
    {"values": ["two"]},
    {"query": "SELECT COUNT(*) AS n FROM b", "rows": true},
    {"query": "INSERT OR IGNORE INTO b (v) VALUES ($1); SELECT changes() AS added, last_insert_rowid() AS id",
     "values": ["three"], "rows": true},
    {"query": null, "values": ["one"], "rows": true},
    {"query": "UPDATE b SET v = v || $1", "values": ["!"], "rows": false},
    {"query": "SELECT id, v FROM b ORDER BY id", "values": null, "rows": true},
    {"query": "SELECT v FROM b WHERE v = 'none'", "rows": true}
  ])json");
  // A statement without a query runs the one before it again; one sent after the batch runs after
  // all of it.
  auto batch = send("sql.batch", {{"db", db}, {"statements", statements}});
  auto after = send("sql.select", {{"db", db}, {"query", "SELECT group_concat(v, ',') AS v FROM b"}});
  Reply reply = batch.get();
  ASSERT_EQ(reply.kind, Reply::Kind::JsonText) << reply.error;
  // The update answers 3 changed rows and still lastInsertId 3, since updating does not move that
  // id. The final select matches nothing and adds [], so the list keeps one entry for each of the
  // eight statements.
  EXPECT_EQ(reply.json_text, R"([{"rowsAffected":1,"lastInsertId":1},{"rowsAffected":1,"lastInsertId":2},[{"n":2}],)"
                             R"([{"added":1,"id":3}],[{"added":0,"id":3}],{"rowsAffected":3,"lastInsertId":3},)"
                             R"([{"id":1,"v":"one!"},{"id":2,"v":"two!"},{"id":3,"v":"three!"}],[]])");
  EXPECT_EQ(ok(after.get()), Json::parse(R"([{"v":"one!,two!,three!"}])"));
  // A batch without statements is valid and answers an empty list.
  EXPECT_EQ(ok("sql.batch", {{"db", db}, {"statements", Json::array()}}), Json::array());
  EXPECT_EQ(error("sql.batch", {{"db", db}, {"statements", statements}}, "settings"),
            "database sqlite:patients.db is not loaded");
}

TEST_F(SqlServiceTest, ABatchStopsAtItsFirstFailingStatementWithItsErrorAndKeepsTheOnesBefore) {
  ok("sql.load", {{"db", db}});
  ok("sql.execute", {{"db", db}, {"query", "CREATE TABLE f (v TEXT UNIQUE NOT NULL)"}});
  // A null argument becomes a list holding one null, which binds NULL to $1; it does not mean that
  // no values were given.
  auto insert = [](Json value) { return Json{{"query", "INSERT INTO f (v) VALUES ($1)"}, {"values", {value}}}; };
  struct Case {
    Json failing;
    std::string error;
  };
  // The four fail in different ways: a duplicate, a NULL, a missing table in a statement that
  // answers rows, and a parameter numbered past the one value given.
  const Case cases[] = {
      {insert("a"), "UNIQUE constraint failed: f.v"},
      {insert(nullptr), "NOT NULL constraint failed: f.v"},
      {{{"query", "SELECT * FROM missing"}, {"rows", true}}, "no such table: missing"},
      {{{"query", "INSERT INTO f (v) VALUES ($2)"}, {"values", {"x"}}}, "no value for parameter $2: 1 values given"},
  };
  for (const Case& c : cases) {
    ok("sql.execute", {{"db", db}, {"query", "DELETE FROM f"}});
    // The failing statement is third of four, so "a" and "b" must remain and "c" must not appear.
    // In the first case it fails because "a" was inserted just before.
    const Json statements = {insert("a"), insert("b"), c.failing, insert("c")};
    EXPECT_EQ(error("sql.batch", {{"db", db}, {"statements", statements}}), c.error) << c.failing;
    EXPECT_EQ(ok("sql.select", {{"db", db}, {"query", "SELECT group_concat(v, ',') AS v FROM f"}}),
              Json::parse(R"([{"v":"a,b"}])"))
        << c.failing;
  }
  // Inside a transaction the page began, what ran before the failure is the page's to undo.
  ok("sql.execute", {{"db", db}, {"query", "DELETE FROM f"}});
  ok("sql.execute", {{"db", db}, {"query", "BEGIN IMMEDIATE"}});
  // The first insert succeeds and the second fails. The batch neither commits nor rolls back, so
  // the page's transaction is still open afterwards.
  EXPECT_EQ(error("sql.batch", {{"db", db}, {"statements", {insert("a"), insert("a")}}}),
            "UNIQUE constraint failed: f.v");
  // SQLite refuses a ROLLBACK outside a transaction, so its success also shows that the failed
  // batch left the transaction open.
  ok("sql.execute", {{"db", db}, {"query", "ROLLBACK"}});
  EXPECT_EQ(ok("sql.select", {{"db", db}, {"query", "SELECT COUNT(*) AS n FROM f"}}), Json::parse(R"([{"n":0}])"));
}

TEST_F(SqlServiceTest, AMalformedBatchIsRefusedInOneLineWithoutRunningAnyOfIt) {
  ok("sql.load", {{"db", db}});
  ok("sql.execute", {{"db", db}, {"query", "CREATE TABLE m (v)"}});
  const Json insert = {{"query", "INSERT INTO m VALUES (1)"}};
  // Several cases put valid inserts ahead of the faulty statement, so running statements while
  // parsing them would leave rows behind.
  const std::pair<Json, std::string> cases[] = {
      {Json::array(), "the arguments must be an object"},
      {{{"statements", {insert}}}, "missing text argument db"},
      {{{"db", db}}, "statements must be a list"},
      {{{"db", db}, {"statements", insert}}, "statements must be a list"},
      {{{"db", db}, {"statements", {insert, 5}}}, "statements[1] must be an object"},
      {{{"db", db}, {"statements", {{{"values", Json::array()}}, insert}}},
       "statements[0]: missing text argument query"},
      {{{"db", db}, {"statements", {{{"query", nullptr}}}}}, "statements[0]: missing text argument query"},
      {{{"db", db}, {"statements", {insert, {{"query", 7}}}}}, "statements[1]: query must be text"},
      {{{"db", db}, {"statements", {insert, {{"query", "SELECT $1"}, {"values", "x"}}}}},
       "statements[1]: values must be a list"},
      {{{"db", db}, {"statements", {insert, insert, {{"query", "SELECT 1"}, {"rows", "yes"}}}}},
       "statements[2]: rows must be true or false"},
  };
  for (const auto& [args, expected] : cases) {
    EXPECT_EQ(error("sql.batch", args), expected) << args;
  }
  // Still empty, because the whole list is parsed before any of it is handed to the service.
  EXPECT_EQ(ok("sql.select", {{"db", db}, {"query", "SELECT COUNT(*) AS n FROM m"}}), Json::parse(R"([{"n":0}])"));
}

}  // namespace
}  // namespace sanvelora::sql
