/*
 * Tests the folder walk directly, without the service above it, on a temporary tree that holds a
 * root folder and a folder outside it. Targets go through create(), which opens for writing with
 * creation and truncation, so a link that was followed would leave visible traces outside. The
 * tests compare error texts and then look at the disk.
 */
#include "services/fs/open_beneath.hh"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

namespace sanvelora::fs_service {
namespace {

namespace fs = std::filesystem;

class OpenBeneath : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/sanvelora-open-test-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    base_ = fs::canonical(tmpl);
    root_ = base_ / "temp";
    outside_ = base_ / "outside";
    fs::create_directories(root_ / "sub");
    fs::create_directories(outside_);
  }
  void TearDown() override { fs::remove_all(base_); }

  Result<UniqueFd> create(const fs::path& target) {
    // The target doubles as the shown text, so expected messages can be built from the same path.
    return open_beneath(root_, target, O_WRONLY | O_CREAT | O_TRUNC, target.string());
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path base_, root_, outside_;
};

TEST_F(OpenBeneath, CreatesOwnerOnlyFilesAtAnyDepthOfExistingFolders) {
  for (const fs::path& target : {root_ / "a.html", root_ / "sub" / "b.pdf"}) {
    auto file = create(target);
    ASSERT_TRUE(file) << file.error();
    // An array without a terminating zero, so exactly two bytes are written.
    const unsigned char bytes[] = {'o', 'k'};
    ASSERT_TRUE(write_all(file.value().get(), bytes));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << target;
    EXPECT_EQ(read(target), "ok");
  }
}

// Covers links as the final name and as a folder on the way. Following the dangling link with
// O_CREAT would create "not-yet" outside, which is why its absence is checked afterwards.
TEST_F(OpenBeneath, NeverFollowsALinkOutOfTheFolder) {
  std::ofstream(outside_ / "victim") << "untouched";
  fs::create_symlink(outside_ / "victim", root_ / "file-link");
  fs::create_symlink(outside_ / "not-yet", root_ / "dangling-link");
  fs::create_directory_symlink(outside_, root_ / "folder-link");
  fs::create_directory_symlink(root_ / "sub", root_ / "inner-link");  // even one that stays inside

  for (const fs::path& target : {root_ / "file-link", root_ / "dangling-link", root_ / "folder-link" / "x",
                                 root_ / "folder-link" / "victim", root_ / "inner-link" / "x"}) {
    auto file = create(target);
    ASSERT_FALSE(file) << target;
    EXPECT_EQ(file.error(), "forbidden path: " + target.string());
  }
  EXPECT_EQ(read(outside_ / "victim"), "untouched");
  EXPECT_FALSE(fs::exists(outside_ / "not-yet"));
  EXPECT_FALSE(fs::exists(outside_ / "x"));
}

TEST_F(OpenBeneath, RefusesTargetsOutsideAndAnswersSystemFailuresWithTheirDescription) {
  struct Case {
    fs::path target;
    std::string error;
  };
  // "temp-other" shares the root's name as a prefix only. The root itself is answered before
  // anything is opened, while "sub" gets the same description from the system when it is opened
  // for writing.
  const Case cases[] = {
      {outside_ / "x", "forbidden path: " + (outside_ / "x").string()},
      {base_ / "temp-other" / "x", "forbidden path: " + (base_ / "temp-other" / "x").string()},
      {root_ / "missing" / "x", "No such file or directory: " + (root_ / "missing" / "x").string()},
      {root_, "Is a directory: " + root_.string()},
      {root_ / "sub", "Is a directory: " + (root_ / "sub").string()},
  };
  for (const Case& c : cases) {
    auto file = create(c.target);
    ASSERT_FALSE(file) << c.target;
    EXPECT_EQ(file.error(), c.error);
  }
}

}  // namespace
}  // namespace sanvelora::fs_service
