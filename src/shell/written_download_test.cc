/*
 * Drives WrittenDownload against real files in a temporary folder, through publishing, renaming
 * and the ways a download is lost. The tests write pieces, end the download by finish() or by
 * dropping it, and then list the folder, because a staging folder or partial file left behind
 * would show there.
 */
#include "shell/written_download.hh"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "base/testing/file_facts.hh"
#include "base/testing/temp_dir.hh"

namespace sanvelora::shell {
namespace {

namespace fs = std::filesystem;
using testing::mode_of;
using testing::names_in;

// A file that is missing or empty gives an empty string.
std::string content_of(const fs::path& file) {
  std::stringstream content;
  content << std::ifstream(file, std::ios::binary).rdbuf();
  return content.str();
}

class WrittenDownloadTest : public ::testing::Test {
 protected:
  // Fixes the umask, so that the modes checked don't depend on the caller's: a file made with 0666
  // would show as 0644 here, not 0600. It belongs to the whole process, hence the restore in
  // TearDown.
  void SetUp() override { old_umask_ = ::umask(022); }
  void TearDown() override { ::umask(old_umask_); }
  testing::TempDir dir_;
  // Must stay declared after dir_, from which it is initialized.
  const fs::path& folder_ = dir_.path();
  mode_t old_umask_ = 0;
};

TEST_F(WrittenDownloadTest, WritesThePiecesInOrderAndPublishesThemOwnerOnlyBesideTheUsersFiles) {
  std::ofstream(folder_ / "backup.json") << "earlier";
  WrittenDownload download(folder_, "backup.json");
  // The head is written first with the length of its final text, and written again at the end.
  download.append("{\"at\": \"????\", ");
  download.append("\"rows\": [1, 2, 3]}");
  // Offset 8 is the first "?", after the eight characters {"at": " of the head. The size stays 15
  // + 18 = 33, since overwriting adds nothing.
  download.overwrite(8, "2024");
  EXPECT_FALSE(download.failed());
  EXPECT_EQ(download.size(), 33u);
  EXPECT_EQ(names_in(folder_).size(), 2u) << "only a private folder beside the user's file meanwhile";
  // The private folder's name isn't known here, so it is found as the entry that is not the user's
  // file.
  for (const auto& name : names_in(folder_)) {
    if (name != "backup.json") {
      EXPECT_EQ(mode_of(folder_ / name), 0700u);
    }
  }

  const DownloadOutcome outcome = download.finish("backup.json");
  EXPECT_FALSE(outcome.failure);
  EXPECT_EQ(outcome.suggested_name, "backup.json");
  ASSERT_TRUE(outcome.destination);
  EXPECT_EQ(*outcome.destination, folder_ / "backup (1).json") << "never over a file";
  EXPECT_EQ(content_of(*outcome.destination), "{\"at\": \"2024\", \"rows\": [1, 2, 3]}");
  EXPECT_EQ(mode_of(*outcome.destination), 0600u);
  EXPECT_EQ(content_of(folder_ / "backup.json"), "earlier");
  EXPECT_EQ(names_in(folder_), (std::set<std::string>{"backup.json", "backup (1).json"}));
}

TEST_F(WrittenDownloadTest, TakesTheNameGivenAtTheEnd) {
  WrittenDownload download(folder_, "backup-2024-05-01.json");
  download.append("{}");
  // Differs from the staged name, so finish() renames the staged file before publishing it. The
  // "../" is dropped from the file's name but kept in suggested_name.
  const DownloadOutcome outcome = download.finish("../backup-2024-05-02.json");
  ASSERT_FALSE(outcome.failure) << outcome.failure->error;
  EXPECT_EQ(outcome.suggested_name, "../backup-2024-05-02.json");
  EXPECT_EQ(*outcome.destination, folder_ / "backup-2024-05-02.json");
  EXPECT_EQ(names_in(folder_), std::set<std::string>{"backup-2024-05-02.json"});
}

TEST_F(WrittenDownloadTest, AFolderThatTakesNoFileEndsUnsavedAndSaysWhy) {
  // Never created, so staging already fails in the constructor, and the append below returns
  // without touching a descriptor.
  const fs::path gone = folder_ / "Downloads";
  WrittenDownload download(gone, "backup.json");
  EXPECT_TRUE(download.failed());
  download.append("{}");
  const DownloadOutcome outcome = download.finish("backup.json");
  ASSERT_TRUE(outcome.failure);
  EXPECT_EQ(outcome.failure->problem, DownloadProblem::not_writable);
  EXPECT_EQ(*outcome.destination, gone / "backup.json") << "where it was to go";
  EXPECT_EQ(names_in(folder_), std::set<std::string>{});
}

TEST_F(WrittenDownloadTest, APieceThatCannotBeWrittenLosesTheDownloadAndLeavesNothing) {
  // Files of this process may not grow past 16 bytes: the write fails as on a full disk.
  struct rlimit before {};
  ::getrlimit(RLIMIT_FSIZE, &before);
  // The signal's default action would end the process; with it ignored, the write returns an error
  // instead.
  auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = before;
  small.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  WrittenDownload download(folder_, "backup.json");
  download.append("0123456789");
  // Six of these bytes fit below the limit of 16 and the next write fails. size() counts whole
  // pieces only, so it stays at 10.
  download.append("0123456789");
  ::setrlimit(RLIMIT_FSIZE, &before);
  ::signal(SIGXFSZ, old_handler);
  EXPECT_TRUE(download.failed());
  // The limit is lifted by now, so it is the remembered failure that keeps this piece out.
  download.append("more");
  EXPECT_EQ(download.size(), 10u) << "nothing is written once a piece failed";
  const DownloadOutcome outcome = download.finish("backup.json");
  ASSERT_TRUE(outcome.failure);
  EXPECT_EQ(outcome.failure->problem, DownloadProblem::other);
  EXPECT_EQ(outcome.failure->error, "File too large (os error 27)");
  EXPECT_EQ(names_in(folder_), std::set<std::string>{});
}

TEST_F(WrittenDownloadTest, RefusesToWritePastWhatWasWritten) {
  WrittenDownload download(folder_, "backup.json");
  download.append("{}");
  // Offset 1 lies within the two bytes written, but two bytes from there would end at 3. The piece
  // is refused whole and the download is lost.
  download.overwrite(1, "}}");
  EXPECT_TRUE(download.failed());
  EXPECT_TRUE(download.finish("backup.json").failure);
  EXPECT_EQ(names_in(folder_), std::set<std::string>{});
}

TEST_F(WrittenDownloadTest, ADownloadDroppedUnfinishedLeavesNothing) {
  {
    // The inner block ends the download's life without finish(), so its destructor has discarded
    // the staged file before the folder is listed.
    WrittenDownload download(folder_, "backup.json");
    download.append("half a fi");
  }
  EXPECT_EQ(names_in(folder_), std::set<std::string>{});
}

}  // namespace
}  // namespace sanvelora::shell
