/*
 * Runs the token table, the reopening check and the Range reader, the first two against real files
 * in a temporary directory. The table tests each build their own ChosenFiles, so tokens and counts
 * do not carry over between them or into the shell's shared table. The reopening test changes one
 * path step by step, and each step relies on the state the one before left. The range cases need
 * no file and run from a table of header, size and expected bytes.
 */
#include "shell/chosen_files.hh"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <thread>

#include "base/testing/temp_dir.hh"

namespace sanvelora::shell {
namespace {

namespace fs = std::filesystem;

// Writing over an existing file truncates it in place and keeps its inode, which the in-place case
// below relies on.
void write(const fs::path& file, const std::string& content) { std::ofstream(file, std::ios::binary) << content; }

// Stops at the end of the file and also on a read error, so a failed read shows as a short text in
// the comparison.
std::string read_all(int fd) {
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

TEST(ChosenFiles, GivesAFileToTheWindowThatChoseItAlone) {
  testing::TempDir dir;
  write(dir / "backup.json", "{}");
  ChosenFiles files;
  auto token = files.grant("settings", dir / "backup.json");
  ASSERT_TRUE(token.ok()) << token.error();
  EXPECT_EQ(token.value().size(), 32u);
  auto found = files.find(token.value(), "settings");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->path, dir / "backup.json");
  EXPECT_EQ(found->size, 2u);
  EXPECT_FALSE(files.find(token.value(), "main")) << "another window names the token";
  // A token cut by one character must miss: the lookup takes whole keys, not prefixes.
  EXPECT_FALSE(files.find(token.value().substr(0, 31), "settings"));
  EXPECT_FALSE(files.find("", "settings"));
  files.forget("settings");
  EXPECT_FALSE(files.find(token.value(), "settings")) << "the page went";
}

TEST(ChosenFiles, RefusesWhatIsNoRegularFile) {
  testing::TempDir dir;
  // A pipe with no writer would block a plain open for reading; grant only stats it, so the test
  // cannot hang here.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  ChosenFiles files;
  EXPECT_FALSE(files.grant("settings", dir.path()).ok());
  EXPECT_FALSE(files.grant("settings", dir / "pipe").ok());
  auto missing = files.grant("settings", dir / "missing.json");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
  EXPECT_EQ(files.size(), 0u);
}

TEST(ChosenFiles, AWindowKeepsItsLatestChoicesOnly) {
  testing::TempDir dir;
  write(dir / "a", "a");
  ChosenFiles files;
  std::vector<std::string> tokens;
  // With a limit of 16 this makes 18 grants, so the 17th pushes out token 0 and the 18th token 1.
  for (std::size_t i = 0; i < ChosenFiles::per_window + 2; ++i)
    tokens.push_back(files.grant("settings", dir / "a").value());
  auto other = files.grant("main", dir / "a").value();
  EXPECT_FALSE(files.find(tokens[0], "settings"));
  EXPECT_FALSE(files.find(tokens[1], "settings"));
  for (std::size_t i = 2; i < tokens.size(); ++i) EXPECT_TRUE(files.find(tokens[i], "settings")) << i;
  EXPECT_TRUE(files.find(other, "main"));
  // The same file chosen again gets a new token each time, so the set is as large as the list.
  EXPECT_EQ(std::set<std::string>(tokens.begin(), tokens.end()).size(), tokens.size());
}

TEST(ChosenFiles, OpensTheFileOnlyWhileItIsTheOneChosen) {
  testing::TempDir dir;
  const auto path = dir / "backup.json";
  write(path, "{\"a\":1}");
  auto chosen = look_at_file(path).value();
  auto opened = open_chosen(chosen);
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(read_all(opened.value().get()), "{\"a\":1}");

  // Written in place with the same length, later.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  write(path, "{\"a\":2}");
  EXPECT_FALSE(open_chosen(chosen).ok());

  // Replaced by another file under the same name.
  chosen = look_at_file(path).value();
  // Same content and length as the current file, so the size cannot give the swap away and the
  // check must rest on the other fields.
  write(dir / "other", "{\"a\":2}");
  fs::rename(dir / "other", path);
  auto replaced = open_chosen(chosen);
  ASSERT_FALSE(replaced.ok());
  EXPECT_NE(replaced.error().find("has changed since it was chosen"), std::string::npos);

  // With the path gone, the open itself fails, so the system's text comes back and not the
  // changed-file message.
  fs::remove(path);
  EXPECT_EQ(open_chosen(chosen).error(), "No such file or directory (os error 2)");
}

struct RangeCase {
  std::optional<std::string> header;
  std::uint64_t size;
  std::optional<ByteRange> expected;
};

class RequestedRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RequestedRange, IsReadAsTheHeaderSays) {
  const auto& c = GetParam();
  auto range = requested_range(c.header ? std::optional<std::string_view>(*c.header) : std::nullopt, c.size);
  ASSERT_EQ(range.has_value(), c.expected.has_value());
  // An unsatisfiable range has no value on either side and ends here; the fields are read only
  // when both exist.
  if (!range) return;
  EXPECT_EQ(range->from, c.expected->from);
  EXPECT_EQ(range->to, c.expected->to);
  EXPECT_EQ(range->partial, c.expected->partial);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, RequestedRange,
    ::testing::Values(
        RangeCase{std::nullopt, 100, ByteRange{0, 100, false}}, RangeCase{"bytes=0-9", 100, ByteRange{0, 10, true}},
        RangeCase{"bytes=90-", 100, ByteRange{90, 100, true}}, RangeCase{"bytes=-10", 100, ByteRange{90, 100, true}},
        RangeCase{"bytes=-500", 100, ByteRange{0, 100, true}},
        // A last byte past the end, even the largest number there is, means the end.
        RangeCase{"bytes=95-200", 100, ByteRange{95, 100, true}},
        RangeCase{"bytes=5-18446744073709551615", 100, ByteRange{5, 100, true}},
        RangeCase{" bytes= 7 - 7 ", 100, ByteRange{7, 8, true}},
        // Nothing there to give.
        RangeCase{"bytes=100-", 100, std::nullopt}, RangeCase{"bytes=100-200", 100, std::nullopt},
        RangeCase{"bytes=-0", 100, std::nullopt}, RangeCase{"bytes=0-", 0, std::nullopt},
        // Headers this server passes over, answering the whole file.
        RangeCase{"bytes=0-1,5-6", 100, ByteRange{0, 100, false}},
        RangeCase{"items=0-1", 100, ByteRange{0, 100, false}}, RangeCase{"bytes=9-1", 100, ByteRange{0, 100, false}},
        RangeCase{"bytes=a-b", 100, ByteRange{0, 100, false}}, RangeCase{"bytes=-", 100, ByteRange{0, 100, false}},
        RangeCase{"bytes=+1-2", 100, ByteRange{0, 100, false}},
        RangeCase{"bytes=99999999999999999999-", 100, ByteRange{0, 100, false}}));

}  // namespace
}  // namespace sanvelora::shell
