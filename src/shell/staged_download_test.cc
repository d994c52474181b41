#include "shell/staged_download.hh"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "base/testing/other_account.hh"
#include "base/testing/temp_dir.hh"

namespace sanvelora::shell {
namespace {

namespace fs = std::filesystem;

unsigned mode_of(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Writes the file the way WebKit does: created with 0666, which the umask narrows.
void write_as_webkit_does(const fs::path& file, const std::string& content) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  ::close(fd);
}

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

}  // namespace
}  // namespace sanvelora::shell
