/*
 * Runs snapshot_database on real SQLite files under a temporary home and inspects both the copy
 * and the folder it was made in. The source lies outside the copies folder, so a listing of that
 * folder shows exactly what a snapshot left there. Successful copies are opened and queried;
 * failures are checked by their message and, where an earlier copy exists, by its survival.
 */
#include "lib/commands/database_snapshot.hh"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "lib/commands/test_support.hh"

namespace sanvelora::commands {
namespace {

namespace fs = std::filesystem;

using testing::Db;
using testing::names_in;
using testing::TemporaryHome;
using testing::write_file;

// Members are built in declaration order and each path uses one above it, so the order must stay.
struct DatabaseSnapshot : ::testing::Test {
  TemporaryHome home;
  fs::path source = home.root() / "patients.db";
  fs::path copies = home.root() / "copies";
  fs::path target = copies / "copy.db";
  void SetUp() override { fs::create_directories(copies); }
};

// The application's process ends without closing its connection: the committed rows stay in the
// WAL file, and the next reader must recover them from it.
TEST_F(DatabaseSnapshot, SeesRowsOfAWriterThatEndedWithoutClosing) {
  // The writer needs a process of its own: ending it with _exit skips the destructor, whereas
  // closing the last connection would move the rows into the database and delete the WAL file.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Db writer(source);
    writer.exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE t(x)");
    for (int i = 0; i < 20; ++i) writer.exec("INSERT INTO t VALUES (" + std::to_string(i) + ")");
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);  // no close, no checkpoint
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Confirms the premise: without a filled WAL file, the test would pass even for a plain file
  // copy.
  ASSERT_GT(fs::file_size(source.string() + "-wal"), 0u);

  auto made = snapshot_database(source, target);
  ASSERT_TRUE(made.ok()) << made.error();
  // The rows are 0 to 19, which add up to 190, so a lost row other than 0 changes the sum.
  EXPECT_EQ(Db(target, true).scalar("SELECT sum(x) FROM t"), 190);
}

TEST_F(DatabaseSnapshot, ReplacesAnExistingFileWithAWholeCopyAndLeavesNoTemporaryFile) {
  {
    // The inner block closes the connection before the snapshot starts.
    Db db(source);
    db.exec("CREATE TABLE t(x); INSERT INTO t VALUES (7)");
  }
  // The old file holds no valid database and gets a wider mode, so content or permissions carried
  // over from it would show. The copy is a new file renamed into place, hence 0600 below.
  write_file(target, std::string(100000, 'j'));
  ::chmod(target.c_str(), 0644);
  auto made = snapshot_database(source, target);
  ASSERT_TRUE(made.ok()) << made.error();
  EXPECT_EQ(Db(target, true).scalar("SELECT x FROM t"), 7);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(names_in(copies), std::vector<std::string>{"copy.db"});
}

TEST_F(DatabaseSnapshot, FailsOnAFileThatIsNotADatabaseAndLeavesNothing) {
  // SQLite opens such a file without complaint and notices the wrong header only on the first
  // read. The temporary file exists by then, so its removal is tested too.
  write_file(source, std::string(4096, 'n'));
  write_file(target, "earlier copy");
  auto made = snapshot_database(source, target);
  ASSERT_FALSE(made.ok());
  EXPECT_EQ(made.error(), "file is not a database");
  EXPECT_EQ(testing::read_file(target), "earlier copy");
  EXPECT_EQ(names_in(copies), std::vector<std::string>{"copy.db"});
}

TEST_F(DatabaseSnapshot, FailsWhenTheTargetFolderIsMissing) {
  { Db(source).exec("CREATE TABLE t(x)"); }
  // The source is valid, so the failure comes from creating the temporary file beside the target.
  auto made = snapshot_database(source, home.root() / "absent" / "copy.db");
  ASSERT_FALSE(made.ok());
  EXPECT_EQ(made.error(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace sanvelora::commands
