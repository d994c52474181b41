#include "services/sql/database.hh"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/testing/temp_dir.hh"

namespace sanvelora::sql {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

Database memory_database() {
  auto db = Database::open_in_memory();
  EXPECT_TRUE(db.ok()) << db.error();
  return std::move(db).value();
}

void run_all(Database& db, const std::vector<std::string>& statements) {
  for (const auto& statement : statements) {
    auto done = db.execute(statement, json::array());
    ASSERT_TRUE(done.ok()) << statement << ": " << done.error();
  }
}

// Rows are compared as JSON text, so column order and the integer/real distinction both count.
struct SelectCase {
  const char* what;
  const char* query;
  const char* values;
  const char* rows;
};

TEST(Database, SelectAnswersRowsAsTheyAreStored) {
  const SelectCase cases[] = {
      {"$2 before $1 binds by number", "SELECT $2 AS second, $1 AS first", R"(["one","two"])",
       R"([{"second":"two","first":"one"}])"},
      {"a parameter used twice", "SELECT $1 AS a, $1 || $1 AS b", R"(["x"])", R"([{"a":"x","b":"xx"}])"},
      {"integers and reals stay apart", "SELECT 2 AS i, 2.0 AS r, $1 AS bi, $2 AS br, 0.1 AS f", "[3, 3.0]",
       R"([{"i":2,"r":2.0,"bi":3,"br":3.0,"f":0.1}])"},
      {"NULL literal and bound null", "SELECT NULL AS n, $1 AS bound", "[null]", R"([{"n":null,"bound":null}])"},
      {"bools and objects", "SELECT $1 AS t, $2 AS f, $3 AS o", R"([true,false,{"k":[1]}])",
       R"([{"t":1,"f":0,"o":"{\"k\":[1]}"}])"},
      {"64-bit integers", "SELECT $1 AS big, -9223372036854775808 AS least", "[9007199254740993]",
       R"([{"big":9007199254740993,"least":-9223372036854775808}])"},
      {"text keeps every character", "SELECT $1 AS s, length($1) AS n", R"(["Ëndërr 😀 \"q\""])",
       R"([{"s":"Ëndërr 😀 \"q\"","n":12}])"},
      {"blobs as bytes", "SELECT X'00FF10' AS b, zeroblob(0) AS e", "[]", R"([{"b":[0,255,16],"e":[]}])"},
      {"column order as written", "SELECT 3 AS c, 1 AS a, 2 AS b", "[]", R"([{"c":3,"a":1,"b":2}])"},
      {"no parameters, extra values unused", "SELECT 1 AS one", "[7]", R"([{"one":1}])"},
      {"no rows", "SELECT 1 AS one WHERE 0", "[]", "[]"},
      {"trailing semicolon and comment", "SELECT 1 AS one; -- done", "[]", R"([{"one":1}])"},
  };
  Database db = memory_database();
  for (const auto& c : cases) {
    auto rows = db.select(c.query, json::parse(c.values));
    ASSERT_TRUE(rows.ok()) << c.what << ": " << rows.error();
    EXPECT_EQ(rows.value().dump(), c.rows) << c.what;
  }
}

// The rows written straight as text are the rows the JSON library would write for the values of
// the same statement, also for what JSON cannot hold as such (duplicate names, bad UTF-8, the
// infinities), and a statement run again from the kept ones answers the same.
TEST(Database, SelectTextIsTheJsonOfTheSelectedRows) {
  const char* queries[] = {
      "SELECT 1 AS a, 2 AS b, 3 AS a",
      "SELECT CAST(X'41FF42' AS TEXT) AS bad, CAST(X'C3AB' AS TEXT) AS good",
      "SELECT 1e999 AS inf, -1e999 AS neg, 0.1 AS f, 2.0 AS r, -0.0 AS z",
      "SELECT X'00FF10' AS b, NULL AS n, 'tab\there' AS t, char(1, 31, 127) AS c",
      "SELECT value AS v FROM json_each('[1, \"two\", 3.5, null]')",
      "SELECT 1 AS one WHERE 0",
  };
  Database db = memory_database();
  for (const char* query : queries) {
    auto rows = db.select(query, json::array());
    ASSERT_TRUE(rows.ok()) << query << ": " << rows.error();
    const std::string expected = rows.value().dump(-1, ' ', true, ordered_json::error_handler_t::replace);
    for (int run = 0; run < 2; ++run) {
      auto text = db.select_text(query, json::array());
      ASSERT_TRUE(text.ok()) << query << ": " << text.error();
      EXPECT_EQ(text.value(), expected) << query << " (run " << run << ")";
    }
  }
}

// The text can be cut at its breaks into lists of its rows: each break is the comma between two
// rows, at least `every` bytes after the one before, and the rows of the cut lists are the
// answer's in order.
TEST(Database, SelectTextNotesWhereItCanBeCutBetweenRows) {
  Database db = memory_database();
  run_all(db, {"CREATE TABLE t (id INTEGER PRIMARY KEY, note TEXT)",
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
               "INSERT INTO t SELECT i, printf('%.*c', i % 13, 'x') || ',{\"not\":[1,2]}' FROM n"});
  const std::string query = "SELECT * FROM t ORDER BY id";
  for (std::size_t every : {1, 50, 200, 100000}) {
    RowBreaks breaks{every, {}};
    auto text = db.select_text(query, json::array(), &breaks);
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_EQ(text.value(), db.select_text(query, json::array()).value());
    std::size_t from = 0;
    json rows = json::array();
    for (std::size_t at = 0; at <= breaks.at.size(); ++at) {
      const std::size_t to = at < breaks.at.size() ? breaks.at[at] : text.value().size() - 1;
      if (at < breaks.at.size()) {
        EXPECT_EQ(text.value()[to], ',') << every;
        EXPECT_GE(to - (at == 0 ? 0 : breaks.at[at - 1]), every);
      }
      for (auto& row : json::parse("[" + text.value().substr(from + 1, to - from - 1) + "]")) rows.push_back(row);
      from = to;
    }
    EXPECT_EQ(rows, json::parse(text.value())) << every;
    if (every == 1) {
      EXPECT_EQ(breaks.at.size(), 39u);
    } else if (every == 100000) {
      EXPECT_TRUE(breaks.at.empty());
    }
  }
}

// Statements are kept and run again: each run binds its own values and sees the data and the
// schema as they are at that moment, and an error is the one a fresh statement would give.
TEST(Database, KeptStatementsRunAsNewOnes) {
  Database db = memory_database();
  run_all(db, {"CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)", "INSERT INTO t (name) VALUES ('a')"});
  const std::string by_id = "SELECT * FROM t WHERE id = $1";
  const std::string all = "SELECT * FROM t";
  EXPECT_EQ(db.select_text(by_id, json::array({1})).value(), R"([{"id":1,"name":"a"}])");
  EXPECT_EQ(db.select_text(by_id, json::array({2})).value(), "[]");
  EXPECT_EQ(db.select_text(all, json::array()).value(), R"([{"id":1,"name":"a"}])");

  // The same insert twice adds two rows; the count of changed rows stays per call.
  for (int run = 0; run < 2; ++run) {
    auto added = db.execute("INSERT INTO t (name) VALUES ($1)", json::array({"b"}));
    ASSERT_TRUE(added.ok()) << added.error();
    EXPECT_EQ(added.value().rows_affected, 1);
  }
  EXPECT_EQ(db.select_text("SELECT COUNT(*) AS n FROM t", json::array()).value(), R"([{"n":3}])");

  // A missing value fails the kept statement and leaves it usable.
  EXPECT_FALSE(db.select_text(by_id, json::array()).ok());
  EXPECT_EQ(db.select_text(by_id, json::array({1})).value(), R"([{"id":1,"name":"a"}])");

  // The table made again with other columns: the kept statement answers the new ones.
  run_all(db, {"DROP TABLE t", "CREATE TABLE t (id INTEGER PRIMARY KEY, city TEXT, name TEXT)",
               "INSERT INTO t (city, name) VALUES ('Fier', 'c')"});
  EXPECT_EQ(db.select_text(all, json::array()).value(), R"([{"id":1,"city":"Fier","name":"c"}])");

  // The table gone: the error of a statement prepared now.
  run_all(db, {"DROP TABLE t"});
  auto kept = db.select_text(all, json::array());
  auto fresh = db.select_text(all + " -- prepared anew", json::array());
  ASSERT_FALSE(kept.ok());
  ASSERT_FALSE(fresh.ok());
  EXPECT_EQ(kept.error(), fresh.error());
}

TEST(Database, KeptReadsDoNotHoldTheirSnapshot) {
  const auto dir = std::filesystem::temp_directory_path() / ("sanvelora-kept-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    auto writer = Database::open(dir / "p.db");
    auto reader = Database::open(dir / "p.db");
    ASSERT_TRUE(writer.ok() && reader.ok());
    run_all(writer.value(), {"CREATE TABLE t (v INTEGER)", "INSERT INTO t VALUES (1)"});
    const std::string count = "SELECT COUNT(*) AS n FROM t";
    EXPECT_EQ(reader.value().select_text(count, json::array()).value(), R"([{"n":1}])");
    run_all(writer.value(), {"INSERT INTO t VALUES (2)"});
    EXPECT_EQ(reader.value().select_text(count, json::array()).value(), R"([{"n":2}])");
    // A checkpoint can move every page back into the file: no reader still holds the log.
    EXPECT_EQ(writer.value().select_text("PRAGMA wal_checkpoint(TRUNCATE)", json::array()).value(),
              R"([{"busy":0,"log":0,"checkpointed":0}])");
  }
  std::filesystem::remove_all(dir);
}

struct ErrorCase {
  const char* what;
  const char* query;
  const char* values;
  const char* error;
};

TEST(Database, FailuresAnswerSqliteOwnMessage) {
  const ErrorCase cases[] = {
      {"UNIQUE violation", "INSERT INTO u (x) VALUES ($1)", "[1]", "UNIQUE constraint failed: u.x"},
      {"NOT NULL violation", "INSERT INTO u (x, y) VALUES (5, $1)", "[null]", "NOT NULL constraint failed: u.y"},
      {"missing parent row (foreign keys are on)", "INSERT INTO child (parent_id) VALUES ($1)", "[99]",
       "FOREIGN KEY constraint failed"},
      {"missing table", "SELECT * FROM missing", "[]", "no such table: missing"},
      {"syntax", "SELEC 1", "[]", "near \"SELEC\": syntax error"},
      {"a $N without a value", "SELECT $1, $3", "[1, 2]", "no value for parameter $3: 2 values given"},
      {"an anonymous parameter", "SELECT ?", "[1]", "unsupported parameter ?: parameters are written $1, $2, ..."},
      {"a named parameter", "SELECT :x", "[1]", "unsupported parameter :x: parameters are written $1, $2, ..."},
      {"values that are no list", "SELECT $1", R"({"1":2})", "values must be a list"},
  };
  Database db = memory_database();
  run_all(db, {"CREATE TABLE u (x UNIQUE, y NOT NULL DEFAULT 0)", "INSERT INTO u (x) VALUES (1)",
               "CREATE TABLE parent (id INTEGER PRIMARY KEY)",
               "CREATE TABLE child (parent_id INTEGER REFERENCES parent(id))"});
  for (const auto& c : cases) {
    auto done = db.execute(c.query, json::parse(c.values));
    ASSERT_FALSE(done.ok()) << c.what;
    EXPECT_EQ(done.error(), c.error) << c.what;
  }
}

TEST(Database, ExecuteCountsChangedRowsAndTheLastInsertedId) {
  Database db = memory_database();
  auto created = db.execute("CREATE TABLE s (key TEXT PRIMARY KEY, value TEXT NOT NULL)", json::array());
  ASSERT_TRUE(created.ok()) << created.error();
  EXPECT_EQ(created.value().rows_affected, 0);

  // The settings upsert: $2 appears twice.
  const char* upsert = "INSERT INTO s (key, value) VALUES ($1, $2) ON CONFLICT(key) DO UPDATE SET value = $2";
  auto first = db.execute(upsert, json{"language", "sq"});
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(first.value().rows_affected, 1);
  EXPECT_EQ(first.value().last_insert_id, 1);
  auto second = db.execute(upsert, json{"language", "en"});
  ASSERT_TRUE(second.ok()) << second.error();
  auto rows = db.select("SELECT key, value FROM s", json::array());
  ASSERT_TRUE(rows.ok());
  EXPECT_EQ(rows.value().dump(), R"([{"key":"language","value":"en"}])");

  run_all(db, {"INSERT INTO s VALUES ('a', '1')", "INSERT INTO s VALUES ('b', '1')"});
  auto updated = db.execute("UPDATE s SET value = $1 WHERE value = '1'", json{"2"});
  ASSERT_TRUE(updated.ok());
  EXPECT_EQ(updated.value().rows_affected, 2);
  // A statement that changes no table must not repeat the count of the one before.
  auto index = db.execute("CREATE INDEX s_value ON s (value)", json::array());
  ASSERT_TRUE(index.ok());
  EXPECT_EQ(index.value().rows_affected, 0);
}

TEST(Database, SeveralStatementsInOneTextRunInOrderUntilOneFails) {
  Database db = memory_database();
  auto both = db.execute("CREATE TABLE m (v UNIQUE); INSERT INTO m VALUES ($1); INSERT INTO m VALUES ($2)", json{1, 2});
  ASSERT_TRUE(both.ok()) << both.error();
  EXPECT_EQ(both.value().rows_affected, 2);
  EXPECT_EQ(both.value().last_insert_id, 2);

  auto stopped =
      db.execute("INSERT INTO m VALUES (3); INSERT INTO m VALUES (1); INSERT INTO m VALUES (4)", json::array());
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error(), "UNIQUE constraint failed: m.v");
  auto rows = db.select("SELECT v FROM m ORDER BY v", json::array());
  ASSERT_TRUE(rows.ok());
  EXPECT_EQ(rows.value().dump(), R"([{"v":1},{"v":2},{"v":3}])");
}

class DatabaseFile : public ::testing::Test {
 protected:
  testing::TempDir folder_;
  const std::filesystem::path& dir_ = folder_.path();
};

TEST_F(DatabaseFile, OpensInWalModeWithForeignKeysABusyTimeoutAndFullSyncAndCreatesTheFileOwnerOnly) {
  const auto file = dir_ / "patients.db";
  auto db = Database::open(file);
  ASSERT_TRUE(db.ok()) << db.error();
  auto settings = db.value().select(
      "SELECT (SELECT journal_mode FROM pragma_journal_mode) AS journal, "
      "(SELECT foreign_keys FROM pragma_foreign_keys) AS keys, (SELECT timeout FROM pragma_busy_timeout) AS busy, "
      "(SELECT synchronous FROM pragma_synchronous) AS sync",
      json::array());
  ASSERT_TRUE(settings.ok()) << settings.error();
  EXPECT_EQ(settings.value().dump(), R"([{"journal":"wal","keys":1,"busy":5000,"sync":2}])");

  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600);
  ASSERT_TRUE(db.value().execute("CREATE TABLE t (v)", json::array()).ok());
  ASSERT_EQ(::stat((dir_ / "patients.db-wal").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600);
}

// What another process reads from `file` with the sqlite3 program (it opens, reads and closes).
std::string read_by_another_process(const std::filesystem::path& file, const std::string& query) {
  const std::string command = "sqlite3 '" + file.string() + "' '" + query + "' 2>&1";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    ::pclose(pipe);
  }
  return out;
}

// Another process that closes the file while this one's connections are open must not take
// itself for the last one: it would fold the log into the file and delete it under them, and
// what they write next would be lost.
TEST_F(DatabaseFile, OpeningAnotherConnectionKeepsTheFileHeldForTheOnesOpen) {
  const auto file = dir_ / "patients.db";
  auto first = Database::open(file);
  ASSERT_TRUE(first.ok()) << first.error();
  ASSERT_TRUE(first.value().execute("CREATE TABLE t (v)", json::array()).ok());
  // A second window's connection to the same file.
  auto second = Database::open(file);
  ASSERT_TRUE(second.ok()) << second.error();

  EXPECT_EQ(read_by_another_process(file, "SELECT count(*) FROM t;"), "0\n");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "patients.db-wal")) << "the log was deleted under open connections";
  ASSERT_TRUE(first.value().execute("INSERT INTO t VALUES ('kept')", json::array()).ok());
  EXPECT_EQ(read_by_another_process(file, "SELECT v FROM t;"), "kept\n");
}

// A row of about one page, committed by itself as an import writes its rows.
void write_page_row(Database& db) {
  ASSERT_TRUE(db.execute("INSERT INTO pages (filler) VALUES (zeroblob(3000))", json::array()).ok());
}

TEST_F(DatabaseFile, CommitsLeaveTheCheckpointToTheConnectionUntilTheLogIsLong) {
  const auto file = dir_ / "patients.db";
  const auto log = dir_ / "patients.db-wal";
  auto opened = Database::open(file);
  ASSERT_TRUE(opened.ok()) << opened.error();
  Database& db = opened.value();
  ASSERT_TRUE(db.execute("CREATE TABLE pages (n INTEGER PRIMARY KEY, filler BLOB)", json::array()).ok());
  const auto before = std::filesystem::file_size(file);

  int rows = 0;
  while (!db.checkpoint_due() && rows < 5000) {
    write_page_row(db);
    ++rows;
  }
  ASSERT_TRUE(db.checkpoint_due());
  EXPECT_GT(rows, 100);
  // Commits past the mark still write only to the log.
  for (int i = 0; i < 300; ++i) write_page_row(db);
  rows += 300;
  EXPECT_EQ(std::filesystem::file_size(file), before) << "a commit checkpointed the log";

  db.checkpoint_if_due();
  EXPECT_FALSE(db.checkpoint_due());
  EXPECT_GE(std::filesystem::file_size(file), static_cast<std::uintmax_t>(rows) * 3000);

  // Left alone, the log is checkpointed by the commit that takes it past its bound.
  const auto checkpointed = std::filesystem::file_size(file);
  for (int i = 0; i < 20000 && std::filesystem::file_size(file) == checkpointed; ++i) write_page_row(db);
  EXPECT_GT(std::filesystem::file_size(file), checkpointed);
  EXPECT_GE(std::filesystem::file_size(log), static_cast<std::uintmax_t>(log_checkpoint_now_pages) * 4096);
  EXPECT_FALSE(db.checkpoint_due());
}

std::string count_rows(Database& db) {
  auto rows = db.select("SELECT count(*) AS n FROM t", json::array());
  return rows.ok() ? rows.value().dump() : rows.error();
}

// A BEGIN IMMEDIATE that may not wait answers busy at once while another connection holds the
// write lock, and the connection waits as before for its next statements.
TEST_F(DatabaseFile, AStatementThatMayNotWaitForTheLockAnswersBusyAtOnce) {
  const auto file = dir_ / "patients.db";
  auto holder = Database::open(file);
  auto waiter = Database::open(file);
  ASSERT_TRUE(holder.ok() && waiter.ok());
  run_all(holder.value(), {"CREATE TABLE t (v)", "BEGIN IMMEDIATE", "INSERT INTO t VALUES (1)"});

  const auto started = std::chrono::steady_clock::now();
  auto refused = waiter.value().execute("BEGIN IMMEDIATE", json::array(), LockWait::None);
  const auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "database is locked");
  EXPECT_LT(waited, std::chrono::milliseconds(500));
  EXPECT_EQ(count_rows(waiter.value()), R"([{"n":0}])") << "reads go on beside the held lock";
  auto timeout = waiter.value().select("SELECT timeout FROM pragma_busy_timeout", json::array());
  ASSERT_TRUE(timeout.ok());
  EXPECT_EQ(timeout.value().dump(), R"([{"timeout":5000}])");

  run_all(holder.value(), {"COMMIT"});
  run_all(waiter.value(), {"BEGIN IMMEDIATE", "INSERT INTO t VALUES (2)", "COMMIT"});
  EXPECT_EQ(count_rows(holder.value()), R"([{"n":2}])");
}

TEST_F(DatabaseFile, RefusesAFileThatIsNoDatabase) {
  const auto file = dir_ / "patients.db";
  std::ofstream(file) << "this is a text file, long enough to hold a header of one hundred bytes or more, "
                         "which SQLite reads first and rejects";
  auto db = Database::open(file);
  ASSERT_FALSE(db.ok());
  EXPECT_EQ(db.error(), "file is not a database");
}

// Makes `file` unwritable for this process, and writable again: by its mode, or, where the mode
// does not stop this process (root), by a read-only bind mount of the file over itself in a mount
// namespace of the process's own. Only for a forked test process.
bool make_read_only(const std::filesystem::path& file) {
  if (::geteuid() != 0) return ::chmod(file.c_str(), 0400) == 0;
  return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount(file.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         ::mount(nullptr, file.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

bool make_writable(const std::filesystem::path& file) {
  if (::geteuid() != 0) return ::chmod(file.c_str(), 0600) == 0;
  // Detached: the open connection keeps the mount it opened, as after a drive was remounted.
  return ::umount2(file.c_str(), MNT_DETACH) == 0;
}

// A file that could not be written when its connection opened (read-only media, a read-only
// mount) is written once it can be again, without the page opening it anew; a transaction begun
// on the read-only connection is not split across two connections.
TEST_F(DatabaseFile, AConnectionOpenedReadOnlyWritesOnceTheFileCanBeWrittenAgain) {
  const auto file = dir_ / "patients.db";
  {
    auto db = Database::open(file);
    ASSERT_TRUE(db.ok()) << db.error();
    run_all(db.value(), {"CREATE TABLE t (v)", "INSERT INTO t VALUES (1)"});
  }
  const auto checks = [&file] {
    ASSERT_TRUE(make_read_only(file)) << std::strerror(errno);
    auto opened = Database::open(file);
    ASSERT_TRUE(opened.ok()) << opened.error();
    Database& db = opened.value();
    EXPECT_TRUE(db.opened_read_only());
    EXPECT_EQ(count_rows(db), R"([{"n":1}])");
    auto refused = db.execute("INSERT INTO t VALUES (2)", json::array());
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "attempt to write a readonly database");

    ASSERT_TRUE(db.execute("BEGIN", json::array()).ok());
    ASSERT_TRUE(make_writable(file)) << std::strerror(errno);
    EXPECT_FALSE(db.execute("INSERT INTO t VALUES (2)", json::array()).ok()) << "the transaction changed connections";
    ASSERT_TRUE(db.execute("ROLLBACK", json::array()).ok());

    EXPECT_TRUE(db.execute("INSERT INTO t VALUES (2)", json::array()).ok());
    EXPECT_FALSE(db.opened_read_only());
    EXPECT_EQ(count_rows(db), R"([{"n":2}])");
  };
  // In a process of its own, whose mount namespace and file modes the checks may change.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    checks();
    std::fflush(stdout);
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the checks above failed";
}

}  // namespace
}  // namespace sanvelora::sql
