/*
 * Runs the file replacement and the folder sync on real temporary folders. Success is judged by
 * the contents, the mode and the names left in the folder, failure by the full error text and, for
 * a replacement, by an unchanged set of names.
 */
#include "base/durable_file.hh"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "base/testing/file_facts.hh"
#include "base/testing/temp_dir.hh"

namespace sanvelora {
namespace {

namespace fs = std::filesystem;
using testing::mode_of;
using testing::names_in;
using testing::read_file;

TEST(ReplaceFileDurably, PutsANewFileInPlaceOfTheOldWithTheModeAndLeavesNoTemporaryFile) {
  testing::TempDir dir;
  const fs::path target = dir / "last_migrated_version.txt";
  // The stream is a temporary object, closed at the end of the statement, so the old text is in
  // the file before the replacement starts. Being longer than the new text, it would leave a tail
  // if the file were overwritten without being cut.
  std::ofstream(target) << "1.12.0, a longer text than the new one";
  ::chmod(target.c_str(), 0644);
  // A second name of the old file: had the file been rewritten in place, it would read the new text.
  fs::create_hard_link(target, dir / "earlier");

  auto replaced = replace_file_durably(target, "1.13.0", 0600);
  ASSERT_TRUE(replaced.ok()) << replaced.error();
  EXPECT_EQ(read_file(target), "1.13.0");
  EXPECT_EQ(mode_of(target), 0600u);
  EXPECT_EQ(read_file(dir / "earlier"), "1.12.0, a longer text than the new one");
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"earlier", "last_migrated_version.txt"}));

  // The mode is the one asked for whatever the umask, and a missing file is made.
  const mode_t old_umask = ::umask(077);
  // Both the 0600 of mkostemp and a umask of 077 lack the read bits for group and others, so 0644
  // can only come from the later fchmod.
  auto made = replace_file_durably(dir / "fresh", "", 0644);
  ::umask(old_umask);
  ASSERT_TRUE(made.ok()) << made.error();
  EXPECT_EQ(read_file(dir / "fresh"), "");
  EXPECT_EQ(mode_of(dir / "fresh"), 0644u);
}

TEST(ReplaceFileDurably, AFailureLeavesTheFolderAsItWasAndNamesTheStepAndTheFile) {
  struct Case {
    const char* what;
    std::function<fs::path(const fs::path&)> target;  // made in the folder given
    std::string error;                                // with the folder's path for "@"
  };
  const std::vector<Case> cases = {
      {"a folder where the file should be",
       [](const fs::path& dir) {
         // A file cannot be renamed over a folder, so this case fails at the rename, when the
         // temporary file is already written and has to be removed again.
         fs::create_directory(dir / "marker");
         return dir / "marker";
       },
       "cannot replace @/marker: Is a directory (os error 21)"},
      {"a folder that does not exist", [](const fs::path& dir) { return dir / "absent" / "marker"; },
       "cannot create a temporary file in @/absent: No such file or directory (os error 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const fs::path target = c.target(dir.path());
    // Taken after the case has made its target, so that a folder it creates counts as being there
    // before.
    const auto before = names_in(dir.path());
    auto replaced = replace_file_durably(target, "1.13.0", 0600);
    ASSERT_FALSE(replaced.ok());
    std::string expected = c.error;
    // Each expected text holds one "@" for the folder's path, which differs from run to run.
    expected.replace(expected.find('@'), 1, dir.path().string());
    EXPECT_EQ(replaced.error(), expected);
    EXPECT_EQ(names_in(dir.path()), before);
  }
}

TEST(SyncFolder, SyncsAFolderAndNamesWhatIsNoFolder) {
  testing::TempDir dir;
  std::ofstream(dir / "file") << "x";
  EXPECT_TRUE(sync_folder(dir.path()).ok());
  auto missing = sync_folder(dir / "absent");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "cannot sync " + (dir / "absent").string() + ": No such file or directory (os error 2)");
  // The folder is opened with O_DIRECTORY, so a plain file already fails at the open and is not
  // synced.
  auto file = sync_folder(dir / "file");
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.error(), "cannot sync " + (dir / "file").string() + ": Not a directory (os error 20)");
}

}  // namespace
}  // namespace sanvelora
