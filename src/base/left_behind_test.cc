/*
 * Checks which entries can be locked as left behind, using real files, folders and links in
 * temporary folders. A table covers kind, holder and links; a second test covers how long the lock
 * lasts and who owns the entry. Holders are played by a second descriptor in this same process,
 * and dropping it stands for the end of the process that used the entry.
 */
#include "base/left_behind.hh"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "base/testing/other_account.hh"
#include "base/testing/temp_dir.hh"

namespace sanvelora {
namespace {

namespace fs = std::filesystem;

// Holds the lock of `path` through a descriptor of its own, as the process using it does: locks
// belong to one opening of a file, so another opening in this process is refused as another
// process would be.
UniqueFd hold(const fs::path& path) {
  // Opening read-only works for folders as well as files, and flock needs no write access.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  EXPECT_TRUE(fd.valid()) << path;
  EXPECT_EQ(::flock(fd.get(), LOCK_EX | LOCK_NB), 0) << path;
  return fd;
}

TEST(LockLeftBehind, LocksOnlyAnEntryOfTheKindAskedThatNoOneHolds) {
  struct Case {
    const char* what;
    EntryKind kind;
    // The answer expected while the lock from `make`, if there is one, is still held.
    bool left_behind;
    // Makes the entry ("entry" in a folder of its own); answers the lock held on it, if any.
    std::function<UniqueFd(const fs::path&)> make;
  };
  const std::vector<Case> cases = {
      {"a file no one holds", EntryKind::file, true,
       [](const fs::path& entry) {
         std::ofstream(entry) << "half a copy";
         return UniqueFd();
       }},
      {"a file a process holds", EntryKind::file, false,
       [](const fs::path& entry) {
         std::ofstream(entry) << "a copy being made";
         return hold(entry);
       }},
      {"a folder no one holds", EntryKind::folder, true,
       [](const fs::path& entry) {
         fs::create_directory(entry);
         return UniqueFd();
       }},
      {"a folder a process holds", EntryKind::folder, false,
       [](const fs::path& entry) {
         fs::create_directory(entry);
         return hold(entry);
       }},
      {"a folder asked for as a file", EntryKind::file, false,
       [](const fs::path& entry) {
         fs::create_directory(entry);
         return UniqueFd();
       }},
      {"a file asked for as a folder", EntryKind::folder, false,
       [](const fs::path& entry) {
         std::ofstream(entry) << "x";
         return UniqueFd();
       }},
      {"a link to a folder no one holds", EntryKind::folder, false,
       [](const fs::path& entry) {
         // The target is an unheld folder of the kind asked for, so only the link itself can be
         // the reason for the refusal.
         fs::create_directory(entry.parent_path() / "elsewhere");
         fs::create_directory_symlink(entry.parent_path() / "elsewhere", entry);
         return UniqueFd();
       }},
      {"a link to a file no one holds", EntryKind::file, false,
       [](const fs::path& entry) {
         std::ofstream(entry.parent_path() / "elsewhere") << "x";
         fs::create_symlink(entry.parent_path() / "elsewhere", entry);
         return UniqueFd();
       }},
      {"nothing of that name", EntryKind::file, false, [](const fs::path&) { return UniqueFd(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, so "entry" and "elsewhere" never meet leftovers of the case
    // before.
    testing::TempDir dir;
    const fs::path entry = dir / "entry";
    // Must stay alive across the next check, as dropping it releases the lock.
    UniqueFd holder = c.make(entry);
    // The descriptor answered here is a temporary, so a lock it took is gone again after this
    // statement.
    EXPECT_EQ(lock_left_behind(entry, c.kind).valid(), c.left_behind);
    if (holder.valid()) {
      holder.reset();  // the process ended
      // Shows that the lock alone caused the refusal above, since nothing else about the entry has
      // changed.
      EXPECT_TRUE(lock_left_behind(entry, c.kind).valid()) << "left behind once its process ended";
    }
  }
}

TEST(LockLeftBehind, KeepsItsLockUntilDroppedAndLeavesAnotherAccountsEntries) {
  testing::TempDir dir;
  fs::create_directory(dir / "folder");
  {
    // The inner block bounds the life of this lock; the check after it needs the lock released.
    const UniqueFd lock = lock_left_behind(dir / "folder", EntryKind::folder);
    ASSERT_TRUE(lock.valid());
    EXPECT_FALSE(lock_left_behind(dir / "folder", EntryKind::folder).valid()) << "a second clean-up took it too";
  }
  EXPECT_TRUE(lock_left_behind(dir / "folder", EntryKind::folder).valid());

  // Giving a folder away needs privileges that an ordinary run lacks. The skip comes this late so
  // that the checks above have run in either case.
  if (!testing::can_act_as_other_account()) GTEST_SKIP() << "no other account to give a folder to";
  ASSERT_EQ(::chown((dir / "folder").c_str(), testing::other_uid, testing::other_uid), 0);
  // The folder is of the right kind and locked by no one, so only its owner can cause the refusal.
  EXPECT_FALSE(lock_left_behind(dir / "folder", EntryKind::folder).valid());
}

}  // namespace
}  // namespace sanvelora
