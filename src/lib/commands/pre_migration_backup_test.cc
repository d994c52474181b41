#include "lib/commands/pre_migration_backup.hh"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "base/unique_fd.hh"
#include "lib/commands/database_snapshot.hh"
#include "lib/commands/test_support.hh"

namespace sanvelora::commands {
namespace {

namespace fs = std::filesystem;

using namespace std::chrono_literals;
using testing::Db;
using testing::names_in;
using testing::read_file;
using testing::set_write_time;
using testing::TemporaryHome;
using testing::write_file;

// The mask drops the file type bits, so the result compares directly with 0600 or 0700.
mode_t mode_of(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 0777;
}

// A closed database with one table of `rows` rows.
void make_database(const fs::path& path, int rows) {
  Db db(path);
  // SQLite records WAL mode in the database file, so later connections to it use WAL as well.
  db.exec("PRAGMA journal_mode=WAL; CREATE TABLE patients(id INTEGER PRIMARY KEY, name TEXT)");
  for (int i = 0; i < rows; ++i) db.exec("INSERT INTO patients(name) VALUES ('p" + std::to_string(i) + "')");
}

// The name of a complete copy made for version "1.0.<i>".
std::string copy_name(int i) {
  // copy_name(3) is "patients-1.0.3-1700000003.db". Names sort by i only for a single digit:
  // "1.0.10" would come before "1.0.2".
  return "patients-1.0." + std::to_string(i) + "-" + std::to_string(1700000000 + i) + ".db";
}

// The temporary file of a copy that is being made, or was cut short.
std::string partial_name(int i) { return copy_name(i) + ".part-Ab12Cd"; }

bool is_partial(const std::string& name) { return name.find(".part-") != std::string::npos; }

// The member order matters: `data` comes from `home`, and the other paths are built from `data`.
// The database, marker and copies folder are only named here; each test creates what it needs.
struct PreMigrationBackup : ::testing::Test {
  TemporaryHome home;
  fs::path data = home.make_data_dir();
  fs::path database = data / "patients.db";
  fs::path marker = data / "last_migrated_version.txt";
  fs::path copies = data / "pre_migration_backups";
};

TEST_F(PreMigrationBackup, CopyHoldsRowsThatAreStillOnlyInTheWalAndASecondCallAnswersNull) {
  // This connection stays open for the whole test: closing the last connection would move the
  // WAL's rows into the database file and remove the case being tested.
  Db writer(database);
  writer.exec(
      "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
      "CREATE TABLE patients(id INTEGER PRIMARY KEY, name TEXT)");
  for (int i = 0; i < 50; ++i) writer.exec("INSERT INTO patients(name) VALUES ('row " + std::to_string(i) + "')");

  // The fixture shows the fault: the database file alone does not hold the rows yet.
  const fs::path plain = home.root() / "plain-copy.db";
  fs::copy_file(database, plain);
  // Even the CREATE TABLE is still in the WAL, so the query on the lone file has no answer at all,
  // rather than a count of 0.
  EXPECT_FALSE(Db(plain, true).scalar("SELECT count(*) FROM patients").has_value());

  // Taken before the call, as a lower bound for the seconds in the copy's name.
  const auto before =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  auto answer = backup_database_before_migration("1.13.0");
  ASSERT_TRUE(answer.ok()) << answer.error();
  ASSERT_TRUE(answer.value().has_value());
  const fs::path copy = *answer.value();

  std::smatch name;
  const std::string file_name = copy.filename().string();
  ASSERT_TRUE(std::regex_match(file_name, name, std::regex(R"(patients-1\.13\.0-([1-9][0-9]*)\.db)"))) << file_name;
  EXPECT_GE(std::stoll(name[1]), before);
  EXPECT_EQ(copy.parent_path(), copies);
  EXPECT_EQ(mode_of(copy), 0600u);
  EXPECT_EQ(mode_of(copies), 0700u);
  EXPECT_EQ(read_file(marker), "1.13.0");
  EXPECT_EQ(names_in(copies), std::vector<std::string>{file_name});

  EXPECT_EQ(Db(copy, true).scalar("SELECT count(*) FROM patients"), 50);
  // The copy is one self-contained file: reading it leaves nothing beside it to be counted as a copy.
  EXPECT_EQ(names_in(copies), std::vector<std::string>{file_name});
  // The live connection goes on writing as before.
  writer.exec("INSERT INTO patients(name) VALUES ('after')");
  EXPECT_EQ(writer.scalar("SELECT count(*) FROM patients"), 51);

  auto again = backup_database_before_migration("1.13.0");
  ASSERT_TRUE(again.ok()) << again.error();
  // The marker now holds this very version, so the call returns before a second copy is made.
  EXPECT_FALSE(again.value().has_value());
  EXPECT_EQ(names_in(copies).size(), 1u);
}

// The missing database ends the call before the copies folder is created.
TEST_F(PreMigrationBackup, WithoutADatabaseAnswersNullAndWritesNothing) {
  auto answer = backup_database_before_migration("1.13.0");
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_FALSE(answer.value().has_value());
  EXPECT_FALSE(fs::exists(copies));
  EXPECT_FALSE(fs::exists(marker));
}

// A plain TEST, since the fixture would create a data directory. With both variables gone, no
// place for one can be worked out.
TEST(PreMigrationBackupPlaces, WithoutAnyHomeAnswersUnknownPath) {
  TemporaryHome home;
  ::unsetenv("HOME");
  ::unsetenv("XDG_DATA_HOME");
  auto answer = backup_database_before_migration("1.13.0");
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "unknown path");
}

TEST_F(PreMigrationBackup, RefusesVersionTextsThatAreNotVersionsBeforeTouchingAFile) {
  // A database and an older marker make a copy due, so a bad version that slipped through would
  // show up as a new folder or a changed marker.
  make_database(database, 1);
  write_file(marker, "1.12.0");
  // The last text is built with its length, 6, to carry a zero byte; from the bare literal it
  // would end at "1.13" and be a valid version.
  for (const std::string& bad : std::vector<std::string>{"", "../1.13.0", "1.13.0/x", "1.13.0\n", "1 13", "1.13.0\\x",
                                                         "1.13.0;rm", "1.13é", std::string("1.13\0x", 6)}) {
    SCOPED_TRACE(bad);
    auto answer = backup_database_before_migration(bad);
    ASSERT_FALSE(answer.ok());
    EXPECT_NE(answer.error().find("invalid application version"), std::string::npos) << answer.error();
    EXPECT_FALSE(fs::exists(copies));
    EXPECT_EQ(read_file(marker), "1.12.0");
  }
  // Dashes within a version are allowed: in the copy's name the seconds are what follows the last
  // dash.
  auto good = backup_database_before_migration("2.0.0-beta.1+build.5");
  ASSERT_TRUE(good.ok()) << good.error();
  ASSERT_TRUE(good.value().has_value());
  EXPECT_TRUE(fs::exists(*good.value()));
  EXPECT_EQ(read_file(marker), "2.0.0-beta.1+build.5");
}

// The marker is compared byte for byte, so the extra line end makes a copy due.
TEST_F(PreMigrationBackup, MarkerWithALineEndCountsAsAnotherVersionAndIsRewrittenWithout) {
  make_database(database, 3);
  write_file(marker, "1.13.0\n");
  auto answer = backup_database_before_migration("1.13.0");
  ASSERT_TRUE(answer.ok()) << answer.error();
  ASSERT_TRUE(answer.value().has_value());
  EXPECT_EQ(read_file(marker), "1.13.0");
  EXPECT_EQ(Db(*answer.value(), true).scalar("SELECT count(*) FROM patients"), 3);
}

TEST_F(PreMigrationBackup, SevenVersionsInARowLeaveTheFiveNewest) {
  make_database(database, 1);
  // A day back, so that every time set below is older than the real time of the next fresh copy.
  const auto base = std::chrono::system_clock::now() - 24h;
  for (int i = 1; i <= 7; ++i) {
    const std::string version = "1." + std::to_string(i) + ".0";
    auto answer = backup_database_before_migration(version);
    ASSERT_TRUE(answer.ok()) << answer.error();
    ASSERT_TRUE(answer.value().has_value()) << version;
    // Copies made within one second: spread their times so the order is certain.
    set_write_time(*answer.value(), base + i * 1min);
    // The sixth call finds six copies and deletes version 1.1.0, the seventh deletes 1.2.0, which
    // leaves 1.3.0 to 1.7.0.
    EXPECT_LE(names_in(copies).size(), 5u);
  }
  const auto names = names_in(copies);
  ASSERT_EQ(names.size(), 5u);
  for (int i = 3; i <= 7; ++i) {
    const std::string prefix = "patients-1." + std::to_string(i) + ".0-";
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [&](const std::string& n) { return n.rfind(prefix, 0) == 0; }),
              1)
        << prefix;
  }
}

// By time alone the fresh copy would be the oldest of six and be deleted. Pruning moves it to the
// end of the order, so copy_name(0) goes instead.
TEST_F(PreMigrationBackup, TheFreshCopyStaysEvenWhenOlderEntriesCarryLaterTimes) {
  make_database(database, 1);
  fs::create_directories(copies);
  const auto future = std::chrono::system_clock::now() + 24h;
  for (int i = 0; i < 5; ++i) {
    write_file(copies / copy_name(i), "x");
    set_write_time(copies / copy_name(i), future + i * 1min);
  }
  auto answer = backup_database_before_migration("1.13.0");
  ASSERT_TRUE(answer.ok()) << answer.error();
  ASSERT_TRUE(answer.value().has_value());
  const std::string fresh = fs::path(*answer.value()).filename().string();
  EXPECT_EQ(names_in(copies),
            (std::vector<std::string>{copy_name(1), copy_name(2), copy_name(3), copy_name(4), fresh}));
}

TEST_F(PreMigrationBackup, AFailedMarkerWriteKeepsTheCopyAndStillPrunes) {
  make_database(database, 2);
  fs::create_directory(marker);  // a folder where the marker should be: writing it fails
  fs::create_directories(copies);
  const auto past = std::chrono::system_clock::now() - 24h;
  for (int i = 0; i < 5; ++i) {
    write_file(copies / copy_name(i), "x");
    set_write_time(copies / copy_name(i), past + i * 1min);
  }
  // The copy is complete before the marker is tried, and pruning runs before the marker's error is
  // returned.
  auto answer = backup_database_before_migration("1.13.0");
  ASSERT_FALSE(answer.ok());
  EXPECT_NE(answer.error().find("Is a directory"), std::string::npos) << answer.error();
  EXPECT_EQ(answer.error().find('\n'), std::string::npos);

  auto names = names_in(copies);
  ASSERT_EQ(names.size(), 5u);
  // "patients-1.0." sorts before "patients-1.13", so the first four names are old copies and
  // names[4] is the fresh one.
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
            (std::vector<std::string>{copy_name(1), copy_name(2), copy_name(3), copy_name(4)}));
  EXPECT_EQ(Db(copies / names[4], true).scalar("SELECT count(*) FROM patients"), 2);

  // The version is not recorded, so the next start copies again, and the folder still holds five.
  auto again = backup_database_before_migration("1.13.0");
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(names_in(copies).size(), 5u);
}

// The file exists, so the call gets as far as the snapshot, which fails in SQLite. The marker is
// replaced only after a successful snapshot and keeps its old version.
TEST_F(PreMigrationBackup, AFailedCopyLeavesTheMarkerAsItWas) {
  write_file(database, "this is not a database, but a file of plain text that is long enough to be read");
  write_file(marker, "1.12.0");
  auto answer = backup_database_before_migration("1.13.0");
  ASSERT_FALSE(answer.ok());
  EXPECT_FALSE(answer.error().empty());
  EXPECT_EQ(read_file(marker), "1.12.0");
  EXPECT_TRUE(names_in(copies).empty());
}

// A child process that is killed, at the latest when the test ends.
struct Child {
  // -1 means that there is no child to kill.
  pid_t pid = -1;
  ~Child() { kill(); }
  // Waiting after the signal makes sure the process has ended, and its file locks with it, before
  // the test goes on.
  void kill() {
    // Needed because ::kill treats 0 and -1 as groups of processes: SIGKILL would hit the test's
    // own group or everything the user may signal.
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // The destructor calls this again; without the reset it could signal a number that the system
    // has given to another process.
    pid = -1;
  }
};

TEST_F(PreMigrationBackup, ACopyCutShortByAKillIsRemovedAtTheNextStartAndNeverCounted) {
  {
    // Not make_database, which turns on WAL: there readers go on beside a writer, while in the
    // default journal mode BEGIN EXCLUSIVE shuts them out and so holds up the copy.
    Db(database).exec(
        "CREATE TABLE patients(id INTEGER PRIMARY KEY, name TEXT); INSERT INTO patients(name) VALUES ('a')");
  }
  write_file(marker, "1.12.0");
  fs::create_directories(copies);
  const auto past = std::chrono::system_clock::now() - 24h;
  for (int i = 0; i < 5; ++i) {
    write_file(copies / copy_name(i), "x");
    set_write_time(copies / copy_name(i), past + i * 1min);
  }

  // A writer holding the database keeps the copy waiting in the middle, its temporary file made.
  Db holder(database);
  holder.exec("BEGIN EXCLUSIVE");
  Child child;
  child.pid = ::fork();
  ASSERT_GE(child.pid, 0);
  // The child leaves through _exit, so neither the destructors of objects it got from the parent
  // nor the rest of the test run happen in it.
  if (child.pid == 0) {
    (void)backup_database_before_migration("1.13.0");
    ::_exit(0);
  }
  std::string partial;
  // Waits at most 1000 times 10 ms, about ten seconds, for the temporary file to appear.
  for (int i = 0; i < 1000 && partial.empty(); ++i) {
    for (const auto& name : names_in(copies)) {
      if (is_partial(name)) partial = name;
    }
    if (partial.empty()) std::this_thread::sleep_for(10ms);
  }
  ASSERT_FALSE(partial.empty()) << "the copy never started";
  // While the copy is being made, its file is not taken for a left-over.
  EXPECT_FALSE(remove_abandoned_partial(copies / partial));
  // The kill must come before the COMMIT: once the database is free, the child could finish its
  // copy and leave nothing cut short.
  child.kill();
  holder.exec("COMMIT");
  ASSERT_TRUE(fs::exists(copies / partial));
  EXPECT_EQ(read_file(marker), "1.12.0");

  auto answer = backup_database_before_migration("1.13.0");
  ASSERT_TRUE(answer.ok()) << answer.error();
  ASSERT_TRUE(answer.value().has_value());
  const std::string fresh = fs::path(*answer.value()).filename().string();
  // The left-over is removed first and the fresh copy makes six, so only copy_name(0) is pruned.
  // Had the left-over counted as a copy, one more would be missing.
  EXPECT_EQ(names_in(copies),
            (std::vector<std::string>{copy_name(1), copy_name(2), copy_name(3), copy_name(4), fresh}));
  EXPECT_EQ(Db(*answer.value(), true).scalar("SELECT count(*) FROM patients"), 1);
}

TEST_F(PreMigrationBackup, ALeftOverGoesAtTheNextStartEvenWhenNoCopyIsDueButOneBeingMadeStays) {
  make_database(database, 1);
  // The marker equals the version asked for, so no copy is due; the clean-up runs before the
  // marker is read.
  write_file(marker, "1.13.0");
  fs::create_directories(copies);
  write_file(copies / copy_name(1), "x");
  write_file(copies / partial_name(2), "left by a killed copy");
  write_file(copies / partial_name(3), "being made by another instance");
  // Without its ending this name is "notes.txt", which is not a copy's name, so the file stays.
  write_file(copies / "notes.txt.part-Ab12Cd", "not ours");
  // A flock belongs to the open file, not to the process, so this descriptor conflicts with the
  // command's own attempt just as another instance's would. Opening read-only is enough for it.
  UniqueFd writer(::open((copies / partial_name(3)).c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(writer.valid());
  ASSERT_EQ(::flock(writer.get(), LOCK_EX | LOCK_NB), 0);

  auto answer = backup_database_before_migration("1.13.0");
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_FALSE(answer.value().has_value());
  EXPECT_EQ(names_in(copies), (std::vector<std::string>{"notes.txt.part-Ab12Cd", copy_name(1), partial_name(3)}));

  // Closing the only descriptor drops the lock, which turns the file into a left-over.
  writer.reset();  // that instance was killed too
  answer = backup_database_before_migration("1.13.0");
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ(names_in(copies), (std::vector<std::string>{"notes.txt.part-Ab12Cd", copy_name(1)}));
}

// The folder is only named here and is created by make_files; the test of a missing folder relies
// on that.
struct Pruning : ::testing::Test {
  TemporaryHome home;
  fs::path folder = home.root() / "copies";
  std::chrono::system_clock::time_point base = std::chrono::system_clock::now() - 24h;

  // Copies whose names follow their age: copy_name(0) is the oldest.
  void make_files(int count) {
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i) {
      write_file(folder / copy_name(i), "x");
      set_write_time(folder / copy_name(i), base + i * 1min);
    }
  }
};

TEST_F(Pruning, FiveEntriesOrFewerAreLeftAlone) {
  make_files(5);
  prune_pre_migration_backups(folder, folder / copy_name(4));
  EXPECT_EQ(names_in(folder).size(), 5u);
}

TEST_F(Pruning, DeletesTheOldestByLastWriteTimeNotByName) {
  make_files(8);
  // The order by time is now 7, 0, 1, 2 and so on up to 6. Three of the eight must go: 7, 0 and 1.
  set_write_time(folder / copy_name(7), base - 1h);  // the newest name, the oldest time
  prune_pre_migration_backups(folder, folder / copy_name(6));
  EXPECT_EQ(names_in(folder),
            (std::vector<std::string>{copy_name(2), copy_name(3), copy_name(4), copy_name(5), copy_name(6)}));
}

TEST_F(Pruning, AFolderAmongTheOldestStays) {
  make_files(6);
  fs::create_directory(folder / "subfolder");
  set_write_time(folder / "subfolder", base - 1h);
  prune_pre_migration_backups(folder, folder / copy_name(5));
  // One copy too many: the oldest copy goes, the folder stays.
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{copy_name(1), copy_name(2), copy_name(3), copy_name(4),
                                                        copy_name(5), "subfolder"}));
}

TEST_F(Pruning, OnlyCompleteCopiesCountSoNothingElsePushesOutACopyOrIsDeleted) {
  make_files(5);
  // Newer than every copy: a copy's temporary file, a folder named like a copy, files of other
  // names; and a file of another name older than every copy.
  const auto newer = base + 1h;
  // Each name breaks one rule: the temporary file and ".bak" do not end in ".db", "01" has a
  // leading zero, and "patients-.db" has nothing between prefix and suffix.
  for (const std::string& name : {partial_name(9), std::string("patients-1.0.9-1700000009.db.bak"),
                                  std::string("patients-1.0.9-01.db"), std::string("patients-.db")}) {
    write_file(folder / name, "x");
    set_write_time(folder / name, newer);
  }
  // This one passes the name check and is turned away only because it is not a regular file.
  fs::create_directory(folder / copy_name(8));
  set_write_time(folder / copy_name(8), newer);
  write_file(folder / "notes.txt", "x");
  set_write_time(folder / "notes.txt", base - 1h);

  prune_pre_migration_backups(folder, folder / copy_name(4));
  // Five copies, four files with other names, one folder and notes.txt make 11.
  EXPECT_EQ(names_in(folder).size(), 11u);  // five copies: nothing to delete

  write_file(folder / copy_name(5), "x");
  set_write_time(folder / copy_name(5), base + 5min);
  prune_pre_migration_backups(folder, folder / copy_name(5));
  auto names = names_in(folder);
  EXPECT_EQ(std::count(names.begin(), names.end(), copy_name(0)), 0);  // the oldest copy, and only it
  // The sixth copy brought the folder to 12 entries, and one deletion brings it back to 11.
  EXPECT_EQ(names.size(), 11u);
}

// Opening the folder fails, and pruning returns without creating it.
TEST_F(Pruning, AMissingFolderIsNotAnError) {
  prune_pre_migration_backups(folder, folder / "x");
  EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
}  // namespace sanvelora::commands
