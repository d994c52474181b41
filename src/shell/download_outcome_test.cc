/*
 * Covers the three steps of reporting a download separately: the JSON built from an outcome, the
 * choice of an explanation from a folder's state, and the reading of that state from a real
 * folder. The first two run from tables of made-up values, so they need no full or read-only disk;
 * only the last touches the file system.
 */
#include "shell/download_outcome.hh"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

namespace sanvelora::shell {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The cases pair a present or absent destination with a present or absent failure. The last one
// has an empty error text, which must come out as "unknown error" because null is kept for saved
// downloads.
TEST(DownloadOutcome, ThePageLearnsTheSavedFileOrWhyThereIsNone) {
  const struct {
    const char* what;
    DownloadOutcome outcome;
    json expected;
  } cases[] = {
      {"saved beside an earlier file",
       {"backup.json", "/home/ana/Downloads/backup (1).json", std::nullopt},
       {{"suggestedName", "backup.json"},
        {"saved", true},
        {"file", "backup (1).json"},
        {"folder", "/home/ana/Downloads"},
        {"reason", nullptr},
        {"error", nullptr}}},
      {"not written into a full folder",
       {"history-Ana Hoxha.pdf", "/mnt/full/history-Ana Hoxha.pdf",
        DownloadFailure{DownloadProblem::no_space, "not enough free space: 0 bytes free"}},
       {{"suggestedName", "history-Ana Hoxha.pdf"},
        {"saved", false},
        {"file", "history-Ana Hoxha.pdf"},
        {"folder", "/mnt/full"},
        {"reason", "no-space"},
        {"error", "not enough free space: 0 bytes free"}}},
      {"no folder at all",
       {"backup.json", std::nullopt, DownloadFailure{DownloadProblem::other, "no download folder could be found"}},
       {{"suggestedName", "backup.json"},
        {"saved", false},
        {"file", nullptr},
        {"folder", nullptr},
        {"reason", "other"},
        {"error", "no download folder could be found"}}},
      {"failed without a reason",
       {"", "/tmp/d/download", DownloadFailure{DownloadProblem::not_writable, ""}},
       {{"suggestedName", ""},
        {"saved", false},
        {"file", "download"},
        {"folder", "/tmp/d"},
        {"reason", "not-writable"},
        {"error", "unknown error"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(download_ended_payload(c.outcome), c.expected) << c.what;
}

// The folder states are listed in the order explain_failure tests them: write error, then room,
// then neither. The second case has both a write error and no room, and so fixes that the write
// error wins. With 1 << 20, that is 1048576 bytes free, and 100 needed, neither test applies and
// WebKit's reason comes back unchanged.
TEST(DownloadOutcome, AFailureIsExplainedByTheFolderWhereItCan) {
  const std::string webkit = "Load request cancelled";
  const struct {
    const char* what;
    FolderState folder;
    std::uint64_t needed;
    DownloadProblem problem;
    std::string error;
  } cases[] = {
      {"a read-only file system",
       {EROFS, 1 << 20},
       100,
       DownloadProblem::not_writable,
       "the folder cannot be written to: Read-only file system"},
      {"a folder without write permission, whatever its room",
       {EACCES, 0},
       100,
       DownloadProblem::not_writable,
       "the folder cannot be written to: Permission denied"},
      {"less room than the file",
       {0, 65536},
       3'000'000,
       DownloadProblem::no_space,
       "not enough free space: 65536 bytes free, 3000000 needed"},
      {"no room at all, the size unknown", {0, 0}, 0, DownloadProblem::no_space, "not enough free space: 0 bytes free"},
      {"room enough", {0, 1 << 20}, 100, DownloadProblem::other, webkit},
      {"room enough, the size unknown", {0, 1 << 20}, 0, DownloadProblem::other, webkit},
      {"room unknown", {0, std::nullopt}, 100, DownloadProblem::other, webkit},
  };
  for (const auto& c : cases) {
    const DownloadFailure failure = explain_failure(c.folder, c.needed, webkit);
    EXPECT_EQ(failure.problem, c.problem) << c.what;
    // The texts for EROFS and EACCES include strerror's wording, which comes from the C library
    // and its locale.
    EXPECT_EQ(failure.error, c.error) << c.what;
  }
}

TEST(DownloadOutcome, TheFolderIsLookedAtAsItIs) {
  const auto dir = fs::temp_directory_path() / ("download-outcome-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const FolderState writable = folder_state(dir);
  EXPECT_EQ(writable.write_error, 0);
  // Stops the test here if the room is unknown, since the next line reads the optional's value.
  ASSERT_TRUE(writable.free_bytes.has_value());
  EXPECT_GT(*writable.free_bytes, 0u);
  // The folder "missing" is never made, so access fails with ENOENT.
  EXPECT_EQ(folder_state(dir / "missing").write_error, ENOENT);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace sanvelora::shell
