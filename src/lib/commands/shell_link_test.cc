/*
 * Checks the shortcut writer in two ways: by parsing its bytes with small readers defined here,
 * and by handing a written file to the lnkinfo tool where that is installed. The tests build their
 * input with target_at, which fixes the size and times so that the encoded values are known in
 * advance. read_link walks the variable part into items and strings, and long_name and
 * short_name_of then take single items apart. Separate cases cover the 8.3 names and the paths
 * that must be refused.
 */
#include "lib/commands/shell_link.hh"

#include <gtest/gtest.h>

#include "lib/commands/test_support.hh"

namespace sanvelora::commands {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// Reading through at() makes an offset past the end throw, so a truncated link fails the test
// instead of reading stray memory. u32 and u64 are built on this and inherit the check.
std::uint16_t u16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8)); }
std::uint32_t u32(const Bytes& b, std::size_t at) {
  return u16(b, at) | (static_cast<std::uint32_t>(u16(b, at + 2)) << 16);
}
std::uint64_t u64(const Bytes& b, std::size_t at) {
  return u32(b, at) | (static_cast<std::uint64_t>(u32(b, at + 4)) << 32);
}

// Reads UTF-16LE code units up to a NUL, or `count` of them, as ASCII-only text ("?" otherwise).
std::string utf16_at(const Bytes& b, std::size_t at, std::size_t count = SIZE_MAX) {
  std::string out;
  // Without a count the text ends at a NUL, as long names do. With a count exactly that many units
  // are read, because the link's counted strings have no terminator.
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint16_t c = u16(b, at + 2 * i);
    if (count == SIZE_MAX && c == 0) break;
    out += c < 0x80 ? static_cast<char>(c) : '?';
  }
  return out;
}

// The file read back the way a reader of the format walks it.
struct ReadLink {
  struct Item {
    std::uint8_t type = 0;
    Bytes data;  // the whole item, its size field included
  };
  std::vector<Item> items;
  std::string relative_path, working_dir;
  std::size_t end = 0;  // offset after the terminal block
};

// Expects the list size at 76, right after the fixed header, and the first item at 78. From there
// each offset comes from a size or count in the data, so one wrong size shifts all that follows
// and shows up in the checks.
ReadLink read_link(const Bytes& b) {
  ReadLink link;
  const std::size_t list_size = u16(b, 76);
  std::size_t at = 78;
  // A zero size is the terminal item and ends the walk, leaving at on its two bytes.
  while (std::uint16_t size = u16(b, at)) {
    link.items.push_back({b.at(at + 2), Bytes(b.begin() + at, b.begin() + at + size)});
    at += size;
  }
  EXPECT_EQ(at + 2 - 78, list_size) << "the list size covers the items and the terminal item";
  at += 2;
  const std::size_t relative_count = u16(b, at);
  link.relative_path = utf16_at(b, at + 2, relative_count);
  at += 2 + 2 * relative_count;
  const std::size_t working_count = u16(b, at);
  link.working_dir = utf16_at(b, at + 2, working_count);
  at += 2 + 2 * working_count;
  EXPECT_EQ(u32(b, at), 0u) << "terminal block";
  link.end = at + 4;
  return link;
}

// The long name of a file entry item, from its extension block.
std::string long_name(const Bytes& item) {
  // An item's last two bytes hold the offset of its extension block, and that block must run
  // exactly to the item's end. The long name starts 20 bytes into the block, after 2 + 2 + 4 + 4 +
  // 4 + 2 + 2 bytes of fixed fields.
  const std::size_t extension = u16(item, item.size() - 2);
  EXPECT_EQ(u16(item, extension) + extension, item.size());
  EXPECT_EQ(u32(item, extension + 4), 0xBEEF0004u);
  return utf16_at(item, extension + 20);
}

// The name follows 2 + 1 + 1 + 4 + 4 + 2 = 14 bytes of fixed fields, and the string constructor
// stops at its NUL.
std::string short_name_of(const Bytes& item) { return std::string(reinterpret_cast<const char*>(item.data() + 14)); }

// The creation time is left unset so that the tests also cover an unknown time. The access time is
// later by one day, one hour, one minute and one second: 86400 + 3600 + 60 + 1 = 90061.
ShellLinkTarget target_at(std::string path) {
  ShellLinkTarget t;
  t.path = std::move(path);
  t.size = 0x12345;
  t.written = std::chrono::system_clock::time_point(1577836800s);  // 2020-01-01 00:00:00 UTC
  t.accessed = *t.written + 90061s;                                // 2020-01-02 01:01:01 UTC
  return t;
}

TEST(ShellLink, HeaderCarriesTheLinkClassFlagsTimesSizeAndShowCommand) {
  auto bytes = shell_link_bytes(target_at("/usr/bin/sanvelora"));
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  const Bytes& b = bytes.value();
  EXPECT_EQ(u32(b, 0), 0x4Cu);
  EXPECT_EQ(Bytes(b.begin() + 4, b.begin() + 20),
            (Bytes{0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}));
  EXPECT_EQ(u32(b, 20), 0x01u | 0x08u | 0x10u | 0x80u);
  EXPECT_EQ(u32(b, 24), 0x80u);                  // FILE_ATTRIBUTE_NORMAL
  EXPECT_EQ(u64(b, 28), 0u);                     // creation time unknown
  // This is the write time below plus 90061 s, or 900610000000 ticks of 100 ns.
  EXPECT_EQ(u64(b, 36), 132224004610000000ull);  // 2020-01-02 01:01:01 UTC as FILETIME
  EXPECT_EQ(u64(b, 44), 132223104000000000ull);  // 2020-01-01 00:00:00 UTC as FILETIME
  EXPECT_EQ(u32(b, 52), 0x12345u);
  EXPECT_EQ(u32(b, 56), 0u);  // icon index
  EXPECT_EQ(u32(b, 60), 1u);  // SW_SHOWNORMAL
  // The hot key and three reserved fields take 2 + 2 + 4 + 4 = 12 bytes and complete the 76-byte
  // header.
  EXPECT_EQ(Bytes(b.begin() + 64, b.begin() + 76), Bytes(12, 0));
}

TEST(ShellLink, IdListGoesFromMyComputerThroughTheDriveToTheFile) {
  auto bytes = shell_link_bytes(target_at("/opt/Sanvelora App/sanvelora"));
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  const ReadLink link = read_link(bytes.value());
  ASSERT_EQ(link.items.size(), 5u);

  const Bytes& root = link.items[0].data;
  EXPECT_EQ(root.size(), 20u);
  EXPECT_EQ(link.items[0].type, 0x1F);
  EXPECT_EQ(Bytes(root.begin() + 4, root.end()),
            (Bytes{0xE0, 0x4F, 0xD0, 0x20, 0xEA, 0x3A, 0x69, 0x10, 0xA2, 0xD8, 0x08, 0x00, 0x2B, 0x30, 0x30, 0x9D}));
  EXPECT_EQ(link.items[1].type, 0x2F);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(link.items[1].data.data() + 3)), "C:\\");

  struct Expected {
    std::uint8_t type;
    std::string short_name, long_name;
    std::uint32_t size, attributes;
  };
  // The folder and the file get the same short name, because "sanvelora" has nine characters and
  // is cut as well. Only the long names tell them apart.
  const Expected expected[] = {{0x31, "opt", "opt", 0, 0x10},
                               {0x31, "SANVEL~1", "Sanvelora App", 0, 0x10},
                               {0x32, "SANVEL~1", "sanvelora", 0x12345, 0x80}};
  // The first two items, My Computer and the drive, were checked above, hence the offset of 2.
  for (std::size_t i = 0; i < 3; ++i) {
    const Bytes& item = link.items[i + 2].data;
    SCOPED_TRACE(expected[i].long_name);
    EXPECT_EQ(link.items[i + 2].type, expected[i].type);
    EXPECT_EQ(u32(item, 4), expected[i].size);
    EXPECT_EQ(u16(item, 12), expected[i].attributes);
    EXPECT_EQ(short_name_of(item), expected[i].short_name);
    EXPECT_EQ(long_name(item), expected[i].long_name);
  }
  // The file's item carries its modification time as a FAT date and time.
  EXPECT_EQ(u16(link.items[4].data, 8), ((2020 - 1980) << 9) | (1 << 5) | 1);
  // Midnight packs to zero. The date is at 8 and the time at 10 because the low half of the 32-bit
  // value is written first.
  EXPECT_EQ(u16(link.items[4].data, 10), 0);
}

TEST(ShellLink, StringsAreTheRelativePathAndTheWorkingDirectoryInUtf16) {
  // The second path puts the file directly under the root, where the working directory must be "/"
  // and not empty.
  for (const auto& [path, relative, working] :
       {std::tuple{"/usr/bin/sanvelora", "./sanvelora", "/usr/bin"}, std::tuple{"/sanvelora", "./sanvelora", "/"}}) {
    SCOPED_TRACE(path);
    auto bytes = shell_link_bytes(target_at(path));
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    const ReadLink link = read_link(bytes.value());
    EXPECT_EQ(link.relative_path, relative);
    EXPECT_EQ(link.working_dir, working);
    // Nothing may follow the terminal block.
    EXPECT_EQ(link.end, bytes.value().size());
  }
}

TEST(ShellLink, LnkinfoReadsTheTargetRelativePathAndWorkingDirectory) {
  testing::TemporaryHome home;
  auto bytes = shell_link_bytes(target_at("/home/ana/Klinikë Sanvelora/sanvelora"));
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  const fs::path file = home.root() / "link.lnk";
  testing::write_file(file, std::string(bytes.value().begin(), bytes.value().end()));
  const auto out = testing::lnkinfo(file);
  if (!out) GTEST_SKIP() << "lnkinfo is not installed";
  ASSERT_TRUE(out->ok) << out->text;
  // The size 74565 is 0x12345 in decimal. The six items are My Computer, the drive, home, ana, the
  // clinic folder and the file. The folder's "ë" checks that a name outside ASCII survives as
  // UTF-16, while its short name is cut before that letter.
  for (const std::string& line : std::vector<std::string>{
           "Contains a link target identifier", "Contains a relative path string",
           "Contains a working directory string", "Modification time\t\t: Jan 01, 2020 00:00:00",
           "File size\t\t\t: 74565 bytes", "Relative path\t\t\t: ./sanvelora\n",
           "Working directory\t\t: /home/ana/Klinikë Sanvelora\n", "Number of items\t\t: 6",
           "Shell folder name\t: My Computer", "Volume name\t\t: C:\\", "Long name\t\t: Klinikë Sanvelora\n",
           "Name\t\t\t: KLINIK~1\n", "Long name\t\t: sanvelora\n"}) {
    EXPECT_NE(out->text.find(line), std::string::npos) << line << "\nin:\n" << out->text;
  }
}

TEST(ShellLink, ShortNames) {
  // "data.json" shows that a long extension alone is enough to give the base its "~1". In "My App"
  // the space is dropped, while the plus sign in "a+b" and each "ë" become "_".
  const std::pair<std::string, std::string> cases[] = {
      {"usr", "usr"},
      {"APP.EXE", "APP.EXE"},
      {"sanvelora", "SANVEL~1"},
      {"report.final.pdf", "REPORT~1.PDF"},
      {"My App", "MYAPP~1"},
      {"data.json", "DATA~1.JSO"},
      {"Klinikë", "KLINIK~1"},
      {".config", "CONFIG~1"},
      {"a+b", "A_B~1"},
      {"ëë", "__~1"},
      {"...", "_~1"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(short_name(name), expected) << name;
}

TEST(ShellLink, RefusesPathsItCannotDescribe) {
  std::string deep;
  // This path is well formed but too long: each "a" item takes 42 bytes, so 2000 of them need
  // 84000, above the 65535 that the list size can hold.
  for (int i = 0; i < 2000; ++i) deep += "/a";
  for (const std::string& path : std::vector<std::string>{"", "sanvelora", "usr/bin/sanvelora", "/", "/usr/bin/",
                                                          "/usr/../bin/x", "/usr/./x", deep}) {
    SCOPED_TRACE(path.substr(0, 40));
    auto bytes = shell_link_bytes(target_at(path));
    EXPECT_FALSE(bytes.ok());
  }
}

}  // namespace
}  // namespace sanvelora::commands
