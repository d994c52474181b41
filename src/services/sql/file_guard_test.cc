/*
 * Runs refused and permitted SQL through a real connection and checks both the error text and what
 * is left on disk. The guard is never installed here, so the tests pass only if Database::open has
 * done it. SetUp gives each test a fresh database with one patient in its own folder, and the
 * tests then use that single connection from statement to statement. Stray files are looked for in
 * the same folder, which is why the forbidden target is placed there too.
 */
#include "services/sql/file_guard.hh"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/testing/temp_dir.hh"
#include "services/sql/database.hh"

namespace sanvelora::sql {
namespace {

using nlohmann::json;

// The connections of the SQL service, opened the way it opens them, on a file in a folder of
// their own.
class FileGuard : public ::testing::Test {
 protected:
  // A fatal failure here makes googletest skip the test body, so the tests may use db_ without
  // checking it.
  void SetUp() override {
    auto opened = Database::open(dir_ / "patients.db");
    ASSERT_TRUE(opened.ok()) << opened.error();
    db_.emplace(std::move(opened).value());
    ASSERT_TRUE(db_->execute("CREATE TABLE patients (name TEXT); INSERT INTO patients VALUES ('Ana')", json::array()));
  }
  // Closes the connection while folder_ still exists, since the fixture's members are destroyed
  // only after this.
  void TearDown() override { db_.reset(); }

  // The files in the folder besides the database and its log.
  std::vector<std::string> other_files() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      // rfind from position 0 can match only at the start, so this is a prefix test:
      // patients.db-wal and patients.db-shm are passed over, while elsewhere.db is reported.
      if (name.rfind("patients.db", 0) != 0) found.push_back(name);
    }
    return found;
  }

  testing::TempDir folder_;
  // Refers into folder_, so it has to be declared after it.
  const std::filesystem::path& dir_ = folder_.path();
  std::optional<Database> db_;
};

TEST_F(FileGuard, RefusesEveryStatementThatNamesAnotherFileAndTheConnectionGoesOn) {
  const std::string elsewhere = (dir_ / "elsewhere.db").string();
  // VACUUM INTO is refused as it runs, when it attaches its target, with SQLite's text for that.
  const std::string refused = "not authorized";
  const std::string refused_running = "authorization denied";
  struct Case {
    const char* what;
    std::string query;
    json values;
    std::string error;
  };
  const Case cases[] = {
      {"ATTACH of a new file", "ATTACH DATABASE '" + elsewhere + "' AS x", json::array(), refused},
      {"ATTACH then a write into it",
       "ATTACH '" + elsewhere + "' AS x; CREATE TABLE x.keys (line TEXT); INSERT INTO x.keys VALUES ('ssh-ed25519')",
       json::array(), refused},
      {"ATTACH of a bound name", "ATTACH $1 AS x", json::array({elsewhere}), refused},
      {"ATTACH of a computed name", "ATTACH '" + dir_.string() + "/' || 'elsewhere.db' AS x", json::array(), refused},
      {"ATTACH of a nameless temporary database", "ATTACH '' AS x", json::array(), refused},
      {"ATTACH of a memory database", "ATTACH ':memory:' AS x", json::array(), refused},
      {"VACUUM INTO a file", "VACUUM INTO '" + elsewhere + "'", json::array(), refused_running},
      {"VACUUM INTO a bound name", "VACUUM INTO $1", json::array({elsewhere}), refused_running},
      {"VACUUM of the main database INTO a file", "VACUUM main INTO '" + elsewhere + "'", json::array(),
       refused_running},
      {"the temporary files' folder", "PRAGMA temp_store_directory = '" + dir_.string() + "'", json::array(), refused},
      {"the folder, named in capitals", "PRAGMA TEMP_STORE_DIRECTORY = '" + dir_.string() + "'", json::array(),
       refused},
      {"reading the folder", "PRAGMA temp_store_directory", json::array(), refused},
      {"the data files' folder", "PRAGMA data_store_directory = '" + dir_.string() + "'", json::array(), refused},
  };
  // The cases share one connection, so the select after each refusal shows that it still answers
  // and that the patient row is untouched.
  for (const auto& c : cases) {
    auto done = db_->execute(c.query, c.values);
    ASSERT_FALSE(done.ok()) << c.what;
    EXPECT_EQ(done.error(), c.error) << c.what;
    auto rows = db_->select("SELECT name FROM patients", json::array());
    ASSERT_TRUE(rows.ok()) << c.what << ": " << rows.error();
    EXPECT_EQ(rows.value().dump(), R"([{"name":"Ana"}])") << c.what;
  }
  // Checked once after all the cases: a failure names the file that was left, not the statement
  // that made it.
  EXPECT_EQ(other_files(), std::vector<std::string>{});
  // A database that had stayed attached would appear here as a further row, such as x.
  auto databases = db_->select("SELECT name FROM pragma_database_list ORDER BY seq", json::array());
  ASSERT_TRUE(databases.ok());
  EXPECT_EQ(databases.value().dump(), R"([{"name":"main"}])");

  // The error is about an unknown function, not authorization: the authorizer lets function calls
  // pass, and it is the SQLite build that lacks this one.
  auto extension = db_->execute("SELECT load_extension('" + elsewhere + "')", json::array());
  ASSERT_FALSE(extension.ok());
  EXPECT_EQ(extension.error(), "no such function: load_extension");
}

TEST_F(FileGuard, LeavesPlainVacuumAndTheOtherPragmasAlone) {
  ASSERT_TRUE(db_->execute("DELETE FROM patients", json::array()));
  for (const char* query : {"VACUUM", "VACUUM main", "PRAGMA journal_mode = WAL", "PRAGMA foreign_keys = ON",
                            "PRAGMA temp_store = MEMORY", "PRAGMA optimize"}) {
    auto done = db_->execute(query, json::array());
    EXPECT_TRUE(done.ok()) << query << ": " << done.error();
  }
  // The rows were deleted above, so the table's column is what shows that the schema came through
  // the vacuums.
  auto listed = db_->select("SELECT name FROM pragma_table_info('patients')", json::array());
  ASSERT_TRUE(listed.ok()) << listed.error();
  EXPECT_EQ(listed.value().dump(), R"([{"name":"name"}])");
  EXPECT_EQ(other_files(), std::vector<std::string>{});
}

}  // namespace
}  // namespace sanvelora::sql
