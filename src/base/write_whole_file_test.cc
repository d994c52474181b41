/*
 * Writes over an existing file, to a new one and into an absent folder, reading the results back
 * from disk.
 */
#include "base/write_whole_file.hh"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/testing/file_facts.hh"
#include "base/testing/temp_dir.hh"

namespace sanvelora {
namespace {

namespace fs = std::filesystem;
using testing::read_file;

TEST(WriteWholeFile, RewritesAFileInPlaceToItsNewLengthAndMakesAMissingOne) {
  testing::TempDir dir;
  const fs::path shortcut = dir / "Sanvelora.lnk";
  std::ofstream(shortcut) << "an older shortcut, longer than the new one";
  // A second name for the same file shows whether it was rewritten or replaced: a replacement
  // would leave the old text here.
  fs::create_hard_link(shortcut, dir / "second name");

  // The length 9 keeps the null byte and what follows it.
  auto written = write_whole_file(shortcut, std::string("new\0bytes", 9), 0644);
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(read_file(shortcut), std::string("new\0bytes", 9));
  EXPECT_EQ(read_file(dir / "second name"), std::string("new\0bytes", 9)) << "the same file, written in place";

  ASSERT_TRUE(write_whole_file(dir / "fresh", "made", 0600).ok());
  EXPECT_EQ(read_file(dir / "fresh"), "made");
  // Opening creates the file but not its parent folder.
  auto nowhere = write_whole_file(dir / "absent" / "file", "x", 0600);
  ASSERT_FALSE(nowhere.ok());
  EXPECT_EQ(nowhere.error(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace sanvelora
