/*
 * Tests the URL and path checks against the application's real access table, so a change to the
 * capabilities or the catalogue can fail these tests as well. Most cases first pass an invocation
 * through authorize(), which leaves the window's command scope in it, and then hand it to a check
 * function. Others use an empty invocation or hand-made value lists to isolate one source of
 * permission. Temporary folders are only names here, as normalising and matching work on text.
 */
#include "shell/access/scope_check.hh"

#include <gtest/gtest.h>

#include <string>

#include "shell/access/access_decision.hh"

namespace sanvelora::access {
namespace {

using namespace std::string_literals;

// Returns an invocation already authorised for `key`. It uses EXPECT because the fatal ASSERT
// macros cannot be used in a function that returns a value.
shell::Invocation authorized(const char* key, const char* window = "main") {
  shell::Invocation inv;
  inv.name = key;
  inv.caller = {window, window, "http://app.localhost/index.html", true};
  auto r = authorize(access_table(), inv);
  EXPECT_TRUE(r) << key;
  return inv;
}

TEST(ScopeCheck, OpensUrlsOfTheWebMailPhoneAndFileSchemesFromTheMainWindow) {
  const shell::Invocation inv = authorized("opener.open_url");
  struct Case {
    const char* url;
    bool allowed;
  };
  // The accepted rows draw on two sources: "file:" comes from the main window's own values,
  // "mailto:" and "tel:" from the opener's default URLs, and the web schemes from both. The row
  // with a leading space fails because a pattern must match from the first character.
  const Case cases[] = {
      {"https://example.org/help?x=1", true},
      {"http://example.org/", true},
      {"file:///tmp/sanvelora-0/invoice.html", true},
      {"mailto:doctor@example.org", true},
      {"tel:+38344123456", true},
      {"ftp://example.org/file", false},
      {"HTTPS://example.org/", false},  // case counts
      {"javascript:alert(1)", false},
      {"smb://server/share", false},
      {" https://example.org/", false},
      {"", false},
  };
  for (const Case& c : cases) {
    auto r = check_open_url(access_table(), inv, c.url);
    EXPECT_EQ(bool(r), c.allowed) << c.url;
    // error() is read only for rows that should be refused, as a successful result has none.
    if (!c.allowed) {
      EXPECT_EQ(r.error(), "Not allowed to open url "s + c.url);
    }
  }
}

TEST(ScopeCheck, AdmitsFileUrlsOnlyThroughTheCommandScope) {
  // With no values of its own, this invocation is judged by the opener's global scope alone.
  shell::Invocation bare;  // as if only the opener's default-set entry had been kept
  EXPECT_TRUE(check_open_url(access_table(), bare, "https://example.org/"));
  EXPECT_TRUE(check_open_url(access_table(), bare, "mailto:a@b.example"));
  EXPECT_FALSE(check_open_url(access_table(), bare, "file:///etc/passwd"));
}

TEST(ScopeCheck, DeniedValuesWinOverAllowedOnes) {
  const std::vector<Json> allowed = {{{"url", "https://**"}}, {{"path", "/srv/**"}}};
  const std::vector<Json> denied = {{{"url", "https://bad.example/*"}}, {{"path", "/srv/secret/**"}}};
  EXPECT_TRUE(url_in_scope("https://good.example/", allowed, denied));
  EXPECT_FALSE(url_in_scope("https://bad.example/x", allowed, denied));
  EXPECT_TRUE(path_in_scope("/srv/public/a", allowed, denied, "/tmp/t"));
  EXPECT_FALSE(path_in_scope("/srv/secret/a", allowed, denied, "/tmp/t"));
  // Values of the other kind, and malformed values, admit nothing.
  EXPECT_FALSE(url_in_scope("/srv/public/a", {{{"path", "**"}}, Json("**"), Json{{"url", 5}}}, {}));
}

TEST(ScopeCheck, WritesOnlyInsideTheTemporaryFolderAfterNormalising) {
  const std::string temp = "/run/user/1000/sanvelora-tmp";
  const shell::Invocation inv = authorized("fs.write_file");
  const Scope* fs_scope = global_scope("fs");
  struct Case {
    // A std::string and not a C string, because the last row holds a NUL and its tail must reach
    // the check.
    std::string path;
    const char* normalized;  // nullptr: refused
  };
  // The climbing rows are refused for where they end up: "$TEMP/a/../../x" becomes
  // "/run/user/1000/x", outside the folder, while "$TEMP/a/../b.html" stays inside. "./$TEMP/x"
  // does not begin with the placeholder, so it counts as a relative path.
  const Case cases[] = {
      {"$TEMP", "/run/user/1000/sanvelora-tmp"},
      {"$TEMP/invoice.html", "/run/user/1000/sanvelora-tmp/invoice.html"},
      {"$TEMP/a/b/c/report.pdf", "/run/user/1000/sanvelora-tmp/a/b/c/report.pdf"},
      {"$TEMP/./a//b/", "/run/user/1000/sanvelora-tmp/a/b"},
      {"$TEMP/a/../b.html", "/run/user/1000/sanvelora-tmp/b.html"},
      {temp + "/x.html", "/run/user/1000/sanvelora-tmp/x.html"},
      {"/run/user/1000/./sanvelora-tmp/x.html", "/run/user/1000/sanvelora-tmp/x.html"},
      {"$TEMP/../x", nullptr},
      {"$TEMP/a/../../x", nullptr},
      {"$TEMP/..", nullptr},
      {temp + "/../sanvelora-tmp-other/x", nullptr},
      {temp + "-other/x", nullptr},  // a sibling sharing the folder's name as a prefix
      {"/home/user/.local/share/com.tolmark.sanvelora/patients.db", nullptr},
      {"/home/user/Desktop/Sanvelora.lnk", nullptr},
      {"/etc/passwd", nullptr},
      {"/", nullptr},
      {"x.html", nullptr},
      {"./$TEMP/x", nullptr},
      {"$TEMPx/y", nullptr},
      {"$HOME/x", nullptr},
      {"", nullptr},
      // Normalises to a path inside, but the system would read only "/etc/cron.d/x".
      {"/etc/cron.d/x\0/../../../run/user/1000/sanvelora-tmp/y"s, nullptr},
  };
  for (const Case& c : cases) {
    auto r = check_fs_path(inv, fs_scope, c.path, temp);
    if (c.normalized) {
      // ASSERT ends the loop at the first row with the wrong outcome, since value() or error() is
      // read straight after.
      ASSERT_TRUE(r) << c.path << ": " << r.error();
      EXPECT_EQ(r.value(), c.normalized) << c.path;
    } else {
      ASSERT_FALSE(r) << c.path;
      EXPECT_EQ(r.error(), "forbidden path: " + c.path);
    }
  }
}

TEST(ScopeCheck, WritesNothingWithoutAGlobalScopeOrATemporaryFolder) {
  const shell::Invocation inv = authorized("fs.write_file");
  // The path is absolute and inside the given folder, yet no value allows it: the write permission
  // itself names no paths.
  EXPECT_FALSE(check_fs_path(inv, nullptr, "/tmp/t/x", "/tmp/t"));
  // Refused while normalising, before any pattern is tried, because "$TEMP" has no folder to stand
  // for.
  EXPECT_FALSE(check_fs_path(inv, global_scope("fs"), "$TEMP/x", ""));
}

TEST(ScopeCheck, TakesTheTemporaryFolderLiterallyInPatterns) {
  const shell::Invocation inv = authorized("fs.write_file");
  const std::string temp = "/tmp/odd*name";
  EXPECT_TRUE(check_fs_path(inv, global_scope("fs"), "$TEMP/x", temp));
  EXPECT_FALSE(check_fs_path(inv, global_scope("fs"), "/tmp/odd-other-name/x", temp));
}

TEST(ScopeCheck, OpensAnyAbsolutePathFromTheMainWindowButNoRelativeOne) {
  const shell::Invocation inv = authorized("opener.open_path");
  // Allowed by the main window's "**" path value, which crosses components and so matches any
  // normalised path.
  EXPECT_EQ(check_open_path(access_table(), inv, "/home/user/Documents/a.pdf", "/tmp/t").value(),
            "/home/user/Documents/a.pdf");
  // The answer is the expanded path, not the "$TEMP" text that was passed in.
  EXPECT_EQ(check_open_path(access_table(), inv, "$TEMP/print.html", "/tmp/t").value(), "/tmp/t/print.html");
  // Even "**" does not help here: a relative path fails to normalise, so it never reaches the
  // patterns.
  auto relative = check_open_path(access_table(), inv, "a.pdf", "/tmp/t");
  ASSERT_FALSE(relative);
  EXPECT_EQ(relative.error(), "Not allowed to open path a.pdf");

  shell::Invocation reveal = authorized("opener.reveal_item_in_dir");
  // Its entry refers to no command scope and the opener's global scope holds only URLs.
  EXPECT_FALSE(check_open_path(access_table(), reveal, "/home/user/a.pdf", "/tmp/t"));
}

}  // namespace
}  // namespace sanvelora::access
