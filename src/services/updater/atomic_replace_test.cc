/*
 * Runs the replacement on real files in a temporary folder and checks contents, permission bits
 * and the number of folder entries afterwards. The entry count is what reveals a leftover
 * temporary file. One test replaces an executable while a child process runs it, which needs
 * Linux's /proc.
 */
#include "services/updater/atomic_replace.hh"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "base/testing/temp_dir.hh"
#include "services/updater/testing/minisign_tool.hh"

namespace sanvelora::updater {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

std::span<const std::uint8_t> bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::size_t entries_in(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// Masks off the file type, leaving the bits that chmod sets. The zeroed struct makes a failed stat
// read as mode 0, which matches no expectation here.
mode_t mode_of(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(AtomicReplace, ReplacesTheContentsKeepsThePermissionsAndLeavesNoTemporaryFile) {
  sanvelora::testing::TempDir dir;
  fs::path target = dir / "sanvelora";
  write_file(target, "old program");
  ::chmod(target.c_str(), 0750);

  auto result = replace_file_atomically(target, bytes("new program, longer than the old one"));
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(read_file(target), "new program, longer than the old one");
  // 0750 differs from the 0755 given to new files, so this shows that the mode was taken from the
  // old file.
  EXPECT_EQ(mode_of(target), 0750u);
  EXPECT_EQ(entries_in(dir.path()), 1u);

  // Empty contents are a valid replacement: the file stays, with no bytes in it.
  ASSERT_TRUE(replace_file_atomically(target, bytes("")).ok());
  EXPECT_EQ(read_file(target), "");
}

TEST(AtomicReplace, AMissingTargetIsCreatedExecutable) {
  sanvelora::testing::TempDir dir;
  ASSERT_TRUE(replace_file_atomically(dir / "fresh", bytes("x")).ok());
  EXPECT_EQ(mode_of(dir / "fresh"), 0755u);
}

TEST(AtomicReplace, ReplacesTheFileOfARunningProgram) {
  // Writing into a running executable fails with "text file busy"; a rename over it does not.
  sanvelora::testing::TempDir dir;
  fs::path program = dir / "sleeper";
  // copy_file carries the permissions over too, so the copy can be executed.
  fs::copy_file("/bin/sleep", program);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // If the exec fails, _exit ends the child without running the test process's exit handlers.
  if (pid == 0) {
    ::execl(program.c_str(), "sleeper", "30", nullptr);
    ::_exit(127);
  }
  // Wait until the child runs the copied file.
  for (int i = 0; i < 200 && fs::read_symlink("/proc/" + std::to_string(pid) + "/exe").filename() != "sleeper"; ++i)
    ::usleep(10000);

  // The result is only checked once the child is killed and reaped, because a failing ASSERT
  // returns at once and would leave it running.
  auto result = replace_file_atomically(program, bytes("#!/bin/sh\necho new\n"));
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(read_file(program), "#!/bin/sh\necho new\n");
}

TEST(AtomicReplace, FailuresLeaveTheTargetAndTheDirectoryAsTheyWere) {
  sanvelora::testing::TempDir dir;
  // The target is a directory: refused before anything is written.
  fs::create_directory(dir / "folder");
  auto refused = replace_file_atomically(dir / "folder", bytes("x"));
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find("not a regular file"), std::string::npos) << refused.error();
  EXPECT_TRUE(fs::is_directory(dir / "folder"));

  // The folder of the target does not exist.
  auto missing = replace_file_atomically(dir / "absent" / "program", bytes("x"));
  // The stat answers ENOENT, which counts as a new target, so the failure comes only when the
  // temporary file is created.
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("cannot create a temporary file in"), std::string::npos) << missing.error();
  // The one entry is "folder": neither call left a file behind or created "absent".
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

}  // namespace
}  // namespace sanvelora::updater
