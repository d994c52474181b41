#include "shell/staged_download.hh"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "base/testing/file_facts.hh"
#include "base/testing/other_account.hh"
#include "base/testing/temp_dir.hh"

namespace sanvelora::shell {
namespace {

namespace fs = std::filesystem;
using testing::mode_of;
using testing::names_in;

// Writes the file the way WebKit does: created with 0666, which the umask narrows.
void write_as_webkit_does(const fs::path& file, const std::string& content) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  ::close(fd);
}

// A child process that holds a folder's lock until it is killed, as a download of another running
// copy of the program holds its private folder.
class LockHolder {
 public:
  explicit LockHolder(const fs::path& folder) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    UniqueFd read_end(ends[0]);
    UniqueFd write_end(ends[1]);
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      const char held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
      if (::write(write_end.get(), &held, 1) == 1) ::pause();
      ::_exit(0);
    }
    write_end.reset();
    char held = 'n';
    holding_ = pid_ > 0 && ::read(read_end.get(), &held, 1) == 1 && held == 'y';
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  ~LockHolder() { end(); }
  bool holding() const { return holding_; }
  // The other copy ends, as a kill would end it.
  void end() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool holding_ = false;
};

class StagedDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_umask_ = ::umask(022);       // the usual one, under which new files are readable by everyone
    ::chmod(folder_.c_str(), 0755);  // a download folder every account may look into
  }
  void TearDown() override { ::umask(old_umask_); }
  testing::TempDir dir_;
  const fs::path& folder_ = dir_.path();
  mode_t old_umask_ = 0;
};

TEST_F(StagedDownloadTest, IsWrittenWhereOnlyTheUserMayLookAndEndsOwnerOnlyBesideTheUsersFiles) {
  std::ofstream(folder_ / "backup.json") << "earlier";
  auto staged = stage_download(folder_, "../backup.json");
  ASSERT_TRUE(staged.ok()) << staged.error();
  EXPECT_EQ(staged.value().staging.parent_path(), folder_);
  EXPECT_EQ(mode_of(staged.value().staging), 0700u);
  EXPECT_EQ(staged.value().file().parent_path(), staged.value().staging);
  write_as_webkit_does(staged.value().file(), "every patient's history");
  EXPECT_EQ(mode_of(staged.value().file()), 0644u) << "the file as WebKit leaves it";

  if (sanvelora::testing::can_act_as_other_account()) {
    const fs::path file = staged.value().file();
    const int readable = sanvelora::testing::run_as_other_account([&] { return ::access(file.c_str(), R_OK) == 0; });
    EXPECT_EQ(readable, 0) << "another account could read the download while it was being written";
  }

  auto published = publish_download(staged.value());
  ASSERT_TRUE(published.ok()) << published.error();
  EXPECT_EQ(published.value(), folder_ / "backup (1).json") << "never over a file";
  EXPECT_EQ(mode_of(published.value()), 0600u);
  std::stringstream content;
  content << std::ifstream(published.value()).rdbuf();
  EXPECT_EQ(content.str(), "every patient's history");
  std::ifstream earlier(folder_ / "backup.json");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "earlier");

  discard_download(staged.value());
  EXPECT_EQ(names_in(folder_), (std::set<std::string>{"backup.json", "backup (1).json"}));
}

TEST_F(StagedDownloadTest, ADiscardedDownloadLeavesNothingAndAFolderThatTakesNoFolderFails) {
  auto staged = stage_download(folder_, "history.pdf");
  ASSERT_TRUE(staged.ok()) << staged.error();
  EXPECT_FALSE(publish_download(staged.value()).ok()) << "nothing was written";
  write_as_webkit_does(staged.value().file(), "half a fi");
  discard_download(staged.value());
  EXPECT_EQ(names_in(folder_), std::set<std::string>{});

  auto nowhere = stage_download(folder_ / "missing", "history.pdf");
  ASSERT_FALSE(nowhere.ok());
  EXPECT_EQ(nowhere.error(), "No such file or directory (os error 2)");
}

TEST_F(StagedDownloadTest, TheCleanUpRemovesTheFoldersOfDownloadsCutShortAndNoOtherEntry) {
  const auto staging = [&](const std::string& id) { return folder_ / (".sanvelora-download-" + id); };
  std::set<std::string> kept;
  // Cut short by a kill: a half-written backup in a folder that nobody holds.
  fs::create_directory(staging("abc123"));
  write_as_webkit_does(staging("abc123") / "sanvelora-backup-2026-01-05.json", "{\"version\":2,\"da");
  // Being written by another running copy of the program.
  fs::create_directory(staging("held01"));
  LockHolder other_copy(staging("held01"));
  ASSERT_TRUE(other_copy.holding());
  kept.insert(".sanvelora-download-held01");
  // Being written by this copy.
  auto own = stage_download(folder_, "history.pdf");
  ASSERT_TRUE(own.ok()) << own.error();
  write_as_webkit_does(own.value().file(), "%PDF-1.7 half");
  kept.insert(own.value().staging.filename().string());
  // Entries of that name that are no private folder: a link to a folder elsewhere, and a file.
  testing::TempDir elsewhere;
  std::ofstream(elsewhere / "patients.csv") << "the user's own";
  fs::create_directory_symlink(elsewhere.path(), staging("link01"));
  std::ofstream(staging("file01")) << "the user's own";
  fs::create_directory(folder_ / "photos");
  kept.insert({".sanvelora-download-link01", ".sanvelora-download-file01", "photos"});
  if (sanvelora::testing::can_act_as_other_account()) {
    fs::create_directory(staging("nobody"));
    ASSERT_EQ(::chown(staging("nobody").c_str(), sanvelora::testing::other_uid, sanvelora::testing::other_uid), 0);
    kept.insert(".sanvelora-download-nobody");
  }

  remove_abandoned_downloads(folder_);
  EXPECT_EQ(names_in(folder_), kept);
  EXPECT_EQ(names_in(elsewhere.path()), std::set<std::string>{"patients.csv"});
  EXPECT_EQ(names_in(own.value().staging), std::set<std::string>{"history.pdf"});

  // Once the other copy was killed and this one's download has ended, their folders go too.
  other_copy.end();
  own.value().lock.reset();
  remove_abandoned_downloads(folder_);
  kept.erase(".sanvelora-download-held01");
  kept.erase(own.value().staging.filename().string());
  EXPECT_EQ(names_in(folder_), kept);
}

}  // namespace
}  // namespace sanvelora::shell
