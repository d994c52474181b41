/*
 * Creates shortcuts inside a temporary home folder and checks the file that results, or the error
 * text when none can be written. Each test sets up TemporaryHome and its folders before calling
 * the command, because the Desktop is looked up at the time of the call. The content is judged by
 * the external lnkinfo tool where there is one, and by raw bytes elsewhere.
 */
#include "lib/commands/desktop_shortcut.hh"

#include <gtest/gtest.h>

#include "lib/commands/test_support.hh"

namespace sanvelora::commands {
namespace {

namespace fs = std::filesystem;

using testing::read_file;
using testing::TemporaryHome;
using testing::write_file;

fs::path running_executable() { return fs::read_symlink("/proc/self/exe"); }

TEST(DesktopShortcut, WritesALinkToTheRunningProgramThatLnkinfoReads) {
  TemporaryHome home;
  fs::create_directory(home.home() / "Desktop");
  auto made = create_desktop_shortcut();
  ASSERT_TRUE(made.ok()) << made.error();

  const fs::path link = home.home() / "Desktop" / "Sanvelora.lnk";
  const auto out = testing::lnkinfo(link);
  // The skip comes after the command's own success was asserted, so that part is tested even
  // without the tool.
  if (!out) GTEST_SKIP() << "lnkinfo is not installed";
  ASSERT_TRUE(out->ok) << out->text;
  const fs::path exe = running_executable();
  for (const std::string& line : std::vector<std::string>{
           "Contains a link target identifier", "Relative path\t\t\t: ./" + exe.filename().string() + "\n",
           "Working directory\t\t: " + exe.parent_path().string() + "\n",
           "Long name\t\t: " + exe.filename().string() + "\n",
           "File size\t\t\t: " + std::to_string(fs::file_size(exe)) + " bytes"}) {
    EXPECT_NE(out->text.find(line), std::string::npos) << line << "\nin:\n" << out->text;
  }
}

TEST(DesktopShortcut, ReplacesAnExistingShortcutWhateverItHeld) {
  TemporaryHome home;
  fs::create_directory(home.home() / "Desktop");
  const fs::path link = home.home() / "Desktop" / "Sanvelora.lnk";
  write_file(link, std::string(100000, 'o'));
  auto made = create_desktop_shortcut();
  ASSERT_TRUE(made.ok()) << made.error();
  const std::string content = read_file(link);
  EXPECT_LT(content.size(), 100000u);
  // The explicit length 4 is needed because the literal holds zero bytes: without it the string
  // would end after "\x4C".
  EXPECT_EQ(content.substr(0, 4), std::string("\x4C\0\0\0", 4));
  // Eleven 'o's in a row would be the tail of the old content, left behind if the shorter link
  // were written over it without cutting the file.
  EXPECT_EQ(content.find('o' + std::string(10, 'o')), std::string::npos);
}

TEST(DesktopShortcut, GoesWhereTheUserDirectoriesPutTheDesktop) {
  TemporaryHome home;
  fs::create_directory(home.home() / "Desktop");
  fs::create_directories(home.home() / ".config");
  fs::create_directory(home.home() / "Tavolina");
  // Both folders exist, so only the configured entry can explain which one receives the file.
  write_file(home.home() / ".config" / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Tavolina\"\n");
  auto made = create_desktop_shortcut();
  ASSERT_TRUE(made.ok()) << made.error();
  EXPECT_TRUE(fs::exists(home.home() / "Tavolina" / "Sanvelora.lnk"));
  EXPECT_FALSE(fs::exists(home.home() / "Desktop" / "Sanvelora.lnk"));
}

TEST(DesktopShortcut, WithoutADesktopFolderAnswersItsText) {
  TemporaryHome home;
  auto made = create_desktop_shortcut();
  ASSERT_FALSE(made.ok());
  EXPECT_EQ(made.error(), "Could not locate the Desktop folder");
}

TEST(DesktopShortcut, AMissingTargetAnswersTheSystemText) {
  TemporaryHome home;
  auto made = write_shortcut(home.root() / "no-such-program", home.root() / "Sanvelora.lnk");
  ASSERT_FALSE(made.ok());
  // The stat of the target fails before any byte is written, so no shortcut appears either.
  EXPECT_EQ(made.error(), "No such file or directory (os error 2)");
  EXPECT_FALSE(fs::exists(home.root() / "Sanvelora.lnk"));
}

}  // namespace
}  // namespace sanvelora::commands
