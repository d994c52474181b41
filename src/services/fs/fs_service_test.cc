/*
 * Exercises the write operations of the file-system service against a real folder tree under /tmp.
 * The fixture builds a service over a private folder with a sibling folder beside it, and keeps
 * the operations by key. Tests send JSON payloads through call(), which asks the access decision
 * first, runs the operation and hands back its reply. Results are then checked twice where it
 * matters, in the reply and on disk. The fixture and its operations share one handle table, so a
 * test can close a handle that an operation opened.
 */
#include "services/fs/fs_service.hh"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <string>

#include "shell/access/access_decision.hh"
#include "shell/access/access_table.hh"

namespace sanvelora::fs_service {
namespace {

namespace fs = std::filesystem;
using shell::Json;
using shell::Reply;

// Each test gets its own tree: `temp_` is what "$TEMP" stands for, and everything else below
// `base_` counts as outside.
class FsServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/sanvelora-fs-test-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    // The service expects a resolved folder, and /tmp may itself be a link on some systems, so the
    // links are resolved before any path is derived from it.
    base_ = fs::canonical(tmpl);
    temp_ = base_ / "private";
    fs::create_directories(temp_);
    fs::create_directories(base_ / "data");
    service_ = FsService{[this]() -> Result<fs::path> { return temp_; }, access::global_scope("fs"),
                         std::make_shared<FileHandles>()};
    // fs_operations takes the service by value: later changes to `service_` do not reach these
    // operations, but the handle table behind the shared pointer stays common to both.
    for (auto& op : fs_operations(service_)) ops_.emplace(op.key, std::move(op.run));
  }
  void TearDown() override { fs::remove_all(base_); }

  // Runs `key` as the main window's page would, after the access decision.
  Reply call(const std::string& key, shell::Payload payload) {
    shell::Invocation inv;
    inv.name = key;
    inv.payload = std::move(payload);
    inv.caller = {"main", "main", "http://app.localhost/index.html", true};
    // A refusal here marks the test as failed but does not stop it, so the operation still runs
    // and its own path check is tested as well.
    EXPECT_TRUE(access::authorize(access::access_table(), inv));
    std::optional<Reply> reply;
    // The reply lands in a local variable, so the operation has to answer before it returns; an
    // empty optional afterwards is reported as a late answer.
    inv.respond = shell::Responder([&](Reply r) { reply = std::move(r); });
    ops_.at(key)(std::move(inv));
    EXPECT_TRUE(reply.has_value()) << key << " answered later than expected";
    return reply.value_or(Reply::fail("no answer"));
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void expect_ok(const Reply& r, const Json& value) {
    // The assertion leaves only this helper, not the calling test, and it keeps the value of an
    // error reply from being compared.
    ASSERT_EQ(r.kind, Reply::Kind::Value) << r.error;
    EXPECT_EQ(r.value, value);
  }
  static void expect_error(const Reply& r, const std::string& text) {
    ASSERT_EQ(r.kind, Reply::Kind::Error);
    EXPECT_EQ(r.error, text);
  }

  fs::path base_, temp_;
  FsService service_;
  std::map<std::string, std::function<void(shell::Invocation)>> ops_;
};

TEST_F(FsServiceTest, OffersExactlyTheThreeWriteOperations) {
  std::vector<std::string> keys;
  // The map iterates in key order, so the expected list is alphabetical, whatever order the
  // service registers its operations in.
  for (const auto& [key, run] : ops_) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"fs.open", "fs.write", "fs.write_file"}));
}

TEST_F(FsServiceTest, WritesWholeFilesFromTextOrBytesReplacingOrAppending) {
  expect_ok(call("fs.write_file", Json{{"path", "$TEMP/print.html"}, {"data", "<html>long first text</html>"}}),
            nullptr);
  // The second text is shorter than the first, so a write that failed to truncate would leave the
  // tail of the long text behind.
  expect_ok(call("fs.write_file", Json{{"path", "$TEMP/print.html"}, {"data", "<p>é</p>"}}), nullptr);
  EXPECT_EQ(read(temp_ / "print.html"), "<p>é</p>");  // replaced, not overlaid

  expect_ok(call("fs.write_file", Json{{"path", (temp_ / "doc.pdf").string()}, {"data", {37, 80, 0, 255}}}), nullptr);
  // Byte 10 is the newline appended to 37, 80, 0, 255. The first call used the absolute path and
  // this one "$TEMP/", so the five bytes also prove that both spellings reach the same file.
  expect_ok(call("fs.write_file", Json{{"path", "$TEMP/doc.pdf"}, {"data", {10}}, {"options", {{"append", true}}}}),
            nullptr);
  // The explicit length of 5 is needed because the text contains a zero byte, at which a plain C
  // string would end.
  EXPECT_EQ(read(temp_ / "doc.pdf"), std::string("%P\0\xff\n", 5));

  // An empty list is valid data and still creates the file, and `options` given as null counts as
  // not given.
  expect_ok(call("fs.write_file", Json{{"path", "$TEMP/empty"}, {"data", Json::array()}, {"options", nullptr}}),
            nullptr);
  EXPECT_TRUE(fs::exists(temp_ / "empty"));

  struct stat st {};
  ASSERT_EQ(::stat((temp_ / "doc.pdf").c_str(), &st), 0);
  // The mask keeps the permission bits together with setuid, setgid and sticky, and drops the file
  // type, so any extra bit fails the comparison.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// Covers climbing out with "..", absolute paths elsewhere, a relative path without "$TEMP", and a
// sibling whose name merely starts with the folder's name. "$TEMP/sub/../../escape.txt" normalises
// to escape.txt beside the private folder.
TEST_F(FsServiceTest, RefusesEveryPathOutsideTheTemporaryFolder) {
  const std::string data_dir = (base_ / "data" / "patients.db").string();
  for (const std::string& path :
       {std::string("$TEMP/../data/patients.db"), data_dir, (base_ / "Desktop" / "Sanvelora.lnk").string(),
        std::string("notes.txt"), std::string("$TEMP/sub/../../escape.txt"), temp_.string() + "-sibling/x"}) {
    // The answer must quote the path as the caller wrote it, not its resolved form. The Desktop
    // folder does not exist, yet the answer is still "forbidden" and not a missing folder.
    expect_error(call("fs.write_file", Json{{"path", path}, {"data", "x"}}), "forbidden path: " + path);
    expect_error(call("fs.open", Json{{"path", path}, {"options", {{"write", true}, {"create", true}}}}),
                 "forbidden path: " + path);
  }
  EXPECT_FALSE(fs::exists(base_ / "data" / "patients.db"));
  EXPECT_FALSE(fs::exists(base_ / "escape.txt"));
}

// These paths lie inside the folder when read as text, so only the opening itself can notice the
// link: once as a folder on the way, once as the final file.
TEST_F(FsServiceTest, CannotBeLedOutThroughALinkInsideTheTemporaryFolder) {
  fs::create_directory_symlink(base_ / "data", temp_ / "shortcut");
  std::ofstream(base_ / "data" / "patients.db") << "records";
  fs::create_symlink(base_ / "data" / "patients.db", temp_ / "db-link");

  expect_error(call("fs.write_file", Json{{"path", "$TEMP/shortcut/patients.db"}, {"data", "x"}}),
               "forbidden path: $TEMP/shortcut/patients.db");
  expect_error(call("fs.write_file", Json{{"path", "$TEMP/db-link"}, {"data", "x"}}), "forbidden path: $TEMP/db-link");
  expect_error(call("fs.open", Json{{"path", "$TEMP/db-link"}, {"options", {{"append", true}}}}),
               "forbidden path: $TEMP/db-link");
  // The append request would have changed the content without truncating it, so the full text is
  // compared and not just the file's existence.
  EXPECT_EQ(read(base_ / "data" / "patients.db"), "records");
}

TEST_F(FsServiceTest, WritesThroughAnOpenedHandleUntilItIsClosed) {
  Reply opened = call(
      "fs.open", Json{{"path", "$TEMP/log.txt"}, {"options", {{"write", true}, {"create", true}, {"truncate", true}}}});
  ASSERT_EQ(opened.kind, Reply::Kind::Value) << opened.error;
  ASSERT_TRUE(opened.value.is_number_integer());
  const auto rid = opened.value.get<std::uint32_t>();

  expect_ok(call("fs.write", Json{{"rid", rid}, {"data", "abc"}}), 3);
  // Bytes 100 and 101 are "de". The file is read while the handle is still open, so written data
  // must already have left the process when the reply arrives.
  expect_ok(call("fs.write", Json{{"rid", rid}, {"data", {100, 101}}}), 2);
  EXPECT_EQ(read(temp_ / "log.txt"), "abcde");

  EXPECT_TRUE(service_.handles->close(rid));
  expect_error(call("fs.write", Json{{"rid", rid}, {"data", "f"}}),
               "no open file with resource id " + std::to_string(rid));

  // Append alone is enough to open for writing, and without truncation the earlier "abcde" stays
  // in front of the new byte.
  Reply appending = call("fs.open", Json{{"path", "$TEMP/log.txt"}, {"options", {{"append", true}}}});
  ASSERT_EQ(appending.kind, Reply::Kind::Value) << appending.error;
  expect_ok(call("fs.write", Json{{"rid", appending.value}, {"data", "f"}}), 1);
  EXPECT_EQ(read(temp_ / "log.txt"), "abcdef");
}

// The table runs from malformed arguments, through contradictory or missing options, to errors of
// the operating system; each case expects the exact text, with the path as given.
TEST_F(FsServiceTest, AnswersBadArgumentsAndSystemFailuresWithOneLine) {
  struct Case {
    const char* key;
    shell::Payload payload;
    std::string error;
  };
  const Case cases[] = {
      {"fs.write_file", Json{{"data", "x"}}, "fs.write_file: `path` must be text"},
      {"fs.write_file", Json{{"path", 5}, {"data", "x"}}, "fs.write_file: `path` must be text"},
      {"fs.write_file", Json{{"path", "$TEMP/a"}}, "fs.write_file: `data` must be text or a list of byte values 0-255"},
      {"fs.write_file", Json{{"path", "$TEMP/a"}, {"data", {1, 256}}},
       "fs.write_file: `data` must be text or a list of byte values 0-255"},
      {"fs.write_file", Json{{"path", "$TEMP/a"}, {"data", {-1}}},
       "fs.write_file: `data` must be text or a list of byte values 0-255"},
      {"fs.write_file", Json{{"path", "$TEMP/a"}, {"data", {1.5}}},
       "fs.write_file: `data` must be text or a list of byte values 0-255"},
      {"fs.write_file", Json{{"path", "$TEMP/a"}, {"data", "x"}, {"options", {{"append", "yes"}}}},
       "fs.write_file: `options.append` must be true or false"},
      {"fs.write_file", shell::Bytes{1, 2}, "fs.write_file expects an argument object"},
      {"fs.write_file", Json{{"path", "$TEMP/no/such/folder.txt"}, {"data", "x"}},
       "No such file or directory: $TEMP/no/such/folder.txt"},
      {"fs.write_file", Json{{"path", "$TEMP"}, {"data", "x"}}, "Is a directory: $TEMP"},
      {"fs.open", Json{{"path", "$TEMP/a"}}, "fs.open: `options` must ask for write or append"},
      {"fs.open", Json{{"path", "$TEMP/a"}, {"options", {{"append", true}, {"truncate", true}}}},
       "fs.open: `options.truncate` cannot go with `append`"},
      {"fs.open", Json{{"path", "$TEMP/none"}, {"options", {{"write", true}}}},
       "No such file or directory: $TEMP/none"},
      {"fs.write", Json{{"rid", "1"}, {"data", "x"}}, "fs.write: `rid` must be a resource id"},
      {"fs.write", Json{{"rid", -1}, {"data", "x"}}, "fs.write: `rid` must be a resource id"},
      {"fs.write", Json{{"rid", 77}, {"data", "x"}}, "no open file with resource id 77"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    expect_error(call(c.key, c.payload), c.error);
  }
  // The rejected arguments named "$TEMP/a", so its absence shows that arguments are checked before
  // a file is created. "none" was opened for writing without `create` and must not appear either.
  EXPECT_FALSE(fs::exists(temp_ / "a"));
  EXPECT_FALSE(fs::exists(temp_ / "none"));
}

TEST_F(FsServiceTest, PassesOnAnUnusableTemporaryFolder) {
  service_.temp_dir = []() -> Result<fs::path> { return fail("temporary folder is open to other users: /tmp/x"); };
  // The old operations hold the earlier folder callback, and emplace does not replace an existing
  // key, so the map has to be emptied before it is filled again.
  ops_.clear();
  for (auto& op : fs_operations(service_)) ops_.emplace(op.key, std::move(op.run));
  expect_error(call("fs.write_file", Json{{"path", "$TEMP/a"}, {"data", "x"}}),
               "temporary folder is open to other users: /tmp/x");
}

}  // namespace
}  // namespace sanvelora::fs_service
