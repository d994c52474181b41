/*
 * Checks the cleaning of suggested names against a table of pairs, and the numbering against a
 * real temporary folder that fills up as the test goes on.
 */
#include "shell/download_name.hh"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace sanvelora::shell {
namespace {

namespace fs = std::filesystem;

TEST(DownloadName, SuggestedNamesBecomePlainFileNames) {
  const std::pair<std::string, std::string> cases[] = {
      {"sanvelora-backup-2026-12-15.json", "sanvelora-backup-2026-12-15.json"},
      {"../../.bashrc", ".bashrc"},
      {"/etc/passwd", "passwd"},
      {"a\\b.txt", "b.txt"},
      {"..", "download"},
      {"", "download"},
      {"x\ny.pdf", "xy.pdf"},
  };
  for (const auto& [suggested, expected] : cases) EXPECT_EQ(safe_file_name(suggested), expected) << suggested;
}

TEST(DownloadName, NeverPicksAnExistingFile) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const auto dir = fs::temp_directory_path() / ("download-name-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  EXPECT_EQ(unique_download_path(dir, "backup.json"), dir / "backup.json");
  // The unnamed stream is closed at the end of this statement, so the file exists before the next
  // lookup.
  std::ofstream(dir / "backup.json") << "{}";
  EXPECT_EQ(unique_download_path(dir, "backup.json"), dir / "backup (1).json");
  std::ofstream(dir / "backup (1).json") << "{}";
  EXPECT_EQ(unique_download_path(dir, "backup.json"), dir / "backup (2).json");
  std::ofstream(dir / ".hidden") << "";
  EXPECT_EQ(unique_download_path(dir, ".hidden"), dir / ".hidden (1)");
  // The link's target does not exist; a lookup that followed links would call the name free.
  fs::create_symlink("/nonexistent", dir / "link.txt");
  EXPECT_EQ(unique_download_path(dir, "link.txt"), dir / "link (1).txt");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace sanvelora::shell
