/*
 * Exercises private_temp_dir() against real folders on disk. The fixture gives each test a fresh
 * root, makes it the runtime directory and sets a known umask, so that the outcome does not hang
 * on the caller's environment. The tests cover creation and reuse, the fallback to TMPDIR, and the
 * refusals, which are told apart by a part of the error text.
 */
#include "base/app_paths.hh"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sanvelora::paths {
namespace {

// Points the temporary-folder variables at a fresh folder for one test and puts them back after.
class PrivateTempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
      const char* v = std::getenv(name);
      // An unset variable is kept as nullopt, apart from one set to an empty string, so that
      // TearDown knows whether to set it or unset it.
      saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    char tmpl[] = "/tmp/sanvelora-paths-test-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    // private_temp_dir() answers with a path under a canonical base, so the expected paths must
    // start from a resolved root too.
    root_ = fs::canonical(tmpl);
    ::setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
    ::unsetenv("TMPDIR");
    old_umask_ = ::umask(022);
  }
  void TearDown() override {
    ::umask(old_umask_);
    for (auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  static mode_t mode_of(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0);
    return st.st_mode & 07777;
  }

  fs::path root_;
  mode_t old_umask_ = 022;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(PrivateTempDir, CreatesAnOwnerOnlyFolderInTheRuntimeDirectoryWhateverTheUmask) {
  ::umask(0277);  // would leave a folder the owner cannot write into
  // Under umask 0277 the mkdir with 0700 yields 0500; the fchmod that follows it brings the folder
  // to 0700.
  auto dir = private_temp_dir();
  ASSERT_TRUE(dir) << dir.error();
  EXPECT_EQ(dir.value(), root_ / "sanvelora-tmp");
  EXPECT_EQ(mode_of(dir.value()), 0700);

  auto again = private_temp_dir();  // an existing folder of ours is taken as it is
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(again.value(), dir.value());
}

TEST_F(PrivateTempDir, FallsBackToAPerUserFolderUnderTheResolvedTmpdir) {
  fs::create_directory(root_ / "real");
  fs::create_directory_symlink(root_ / "real", root_ / "link");
  ::setenv("XDG_RUNTIME_DIR", (root_ / "missing").c_str(), 1);  // not a folder: ignored
  ::setenv("TMPDIR", (root_ / "link" / ".." / "link").c_str(), 1);

  // TMPDIR resolves step by step: link is root/real, its parent is root, and link again is
  // root/real.
  auto dir = private_temp_dir();
  ASSERT_TRUE(dir) << dir.error();
  EXPECT_EQ(dir.value(), root_ / "real" / ("sanvelora-" + std::to_string(::getuid())));
  EXPECT_EQ(mode_of(dir.value()), 0700);
}

TEST_F(PrivateTempDir, RefusesAFolderThatIsALinkAFileForeignOrOpenToOthers) {
  const fs::path dir = root_ / "sanvelora-tmp";
  struct Case {
    const char* what;
    void (*prepare)(const fs::path& root, const fs::path& dir);
    const char* error_part;
  };
  // The link and the plain file already fail at the open, which asks for a folder and follows no
  // link. The 0755 folder opens and is stopped by the mode check, since 0755 & 077 leaves 055.
  const Case cases[] = {
      {"a symbolic link to a private folder",
       [](const fs::path& root, const fs::path& d) {
         fs::create_directory(root / "elsewhere");
         fs::permissions(root / "elsewhere", fs::perms::owner_all);
         fs::create_directory_symlink(root / "elsewhere", d);
       },
       "not a plain folder"},
      {"a plain file",
       [](const fs::path&, const fs::path& d) {
         std::FILE* f = std::fopen(d.c_str(), "w");
         std::fclose(f);
       },
       "not a plain folder"},
      {"a folder open to others",
       [](const fs::path&, const fs::path& d) {
         fs::create_directory(d);
         ::chmod(d.c_str(), 0755);
       },
       "open to other users"},
  };
  for (const Case& c : cases) {
    std::error_code ec;
    // Removes what the case before has left; a symbolic link is itself removed, not the folder it
    // leads to.
    fs::remove_all(dir, ec);
    fs::remove_all(root_ / "elsewhere", ec);
    c.prepare(root_, dir);
    auto r = private_temp_dir();
    ASSERT_FALSE(r) << c.what;
    EXPECT_NE(r.error().find(c.error_part), std::string::npos) << c.what << ": " << r.error();
  }
}

TEST_F(PrivateTempDir, RefusesAFolderOfAnotherUser) {
  if (::getuid() != 0) GTEST_SKIP() << "handing a folder to another user needs root";
  const fs::path dir = root_ / "sanvelora-tmp";
  fs::create_directory(dir);
  ::chmod(dir.c_str(), 0700);
  // The number only has to differ from the caller's uid, which is 0 here.
  ASSERT_EQ(::chown(dir.c_str(), 4242, 4242), 0);
  auto r = private_temp_dir();
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("belongs to another user"), std::string::npos) << r.error();
}

}  // namespace
}  // namespace sanvelora::paths
