/*
 * Builds a Windows shortcut in memory, appending little-endian fields to one byte vector in file
 * order. shell_link_bytes checks the path and splits it into components, writes the fixed header,
 * then the ID list with one item for each component, then two counted strings and a terminal
 * block. Sizes that are known only after their content are first written as zero and patched with
 * set16, once a check has shown that they fit 16 bits. Text passes through utf16_from_utf8, both
 * for the long names and for deriving the short ones.
 */
#include "lib/commands/shell_link.hh"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "lib/commands/unicode_text.hh"

namespace sanvelora::commands {

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::system_clock;

// {00021401-0000-0000-C000-000000000046}, the class of shell links, in its on-disk byte order.
constexpr std::array<std::uint8_t, 16> link_clsid = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                     0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
// {20D04FE0-3AEA-1069-A2D8-08002B30309D}, the shell's "My Computer" folder.
constexpr std::array<std::uint8_t, 16> my_computer_clsid = {0xE0, 0x4F, 0xD0, 0x20, 0xEA, 0x3A, 0x69, 0x10,
                                                            0xA2, 0xD8, 0x08, 0x00, 0x2B, 0x30, 0x30, 0x9D};

// These bits tell a reader which parts follow the header, so the set written by shell_link_bytes
// has to match the sections it appends. A bit without its section, or the reverse, would make a
// reader take one part for another.
constexpr std::uint32_t has_link_target_id_list = 0x01;
constexpr std::uint32_t has_relative_path = 0x08;
constexpr std::uint32_t has_working_dir = 0x10;
constexpr std::uint32_t is_unicode = 0x80;

constexpr std::uint32_t attribute_directory = 0x10;
constexpr std::uint32_t attribute_normal = 0x80;
constexpr std::uint32_t show_normal = 1;

constexpr std::uint8_t root_folder_item = 0x1F;
constexpr std::uint8_t my_computer_sort_index = 0x50;
constexpr std::uint8_t volume_item_with_name = 0x2F;
constexpr std::uint8_t directory_entry_item = 0x31;
constexpr std::uint8_t file_entry_item = 0x32;
constexpr std::uint32_t file_entry_extension_signature = 0xBEEF0004;
constexpr std::uint16_t file_entry_extension_version = 3;
constexpr std::uint16_t file_entry_extension_identifier = 0x14;
constexpr std::string_view root_drive = "C:\\";

constexpr std::size_t max_u16 = std::numeric_limits<std::uint16_t>::max();

// Low byte first: 0x1234 is appended as 34 12. put32 and put64 write their low half first through
// this function, so the whole file is little-endian whatever the host's byte order.
void put16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}
void put64(Bytes& out, std::uint64_t v) {
  put32(out, static_cast<std::uint32_t>(v));
  put32(out, static_cast<std::uint32_t>(v >> 32));
}
// Overwrites two bytes that must already exist, in the same order as put16. Callers append a zero
// placeholder, remember its offset and come back here when the size is known.
void set16(Bytes& out, std::size_t at, std::uint16_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void put_utf16(Bytes& out, const std::u16string& s) {
  for (char16_t c : s) put16(out, c);
}

// 100-nanosecond intervals since 1601-01-01 UTC; zero when unknown or before 1601.
std::uint64_t filetime(const std::optional<Clock::time_point>& t) {
  if (!t) return 0;
  constexpr std::int64_t seconds_1601_to_1970 = 11644473600;
  // Nanoseconds are cut to 100 ns ticks before the epoch shift. For 2020-01-01 00:00 UTC,
  // 1577836800 s gives 15778368000000000 ticks, and adding 116444736000000000 makes
  // 132223104000000000.
  const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(t->time_since_epoch()).count() / 100 +
                     seconds_1601_to_1970 * 10'000'000;
  return ticks > 0 ? static_cast<std::uint64_t>(ticks) : 0;
}

// A FAT date (low 16 bits) and time (high 16 bits) in UTC, two-second resolution; zero when unknown
// or outside the years FAT can hold (1980 to 2107).
std::uint32_t fat_date_time(const std::optional<Clock::time_point>& t) {
  if (!t) return 0;
  using namespace std::chrono;
  // floor, unlike a truncating cast, picks the earlier day for times before 1970 too, so the time
  // of day left over is never negative.
  const auto day = floor<days>(*t);
  const year_month_day date(day);
  const hh_mm_ss time(floor<seconds>(*t - day));
  const int y = static_cast<int>(date.year());
  if (y < 1980 || y > 2107) return 0;
  const auto fat_date = static_cast<std::uint32_t>(((y - 1980) << 9) | (static_cast<unsigned>(date.month()) << 5) |
                                                   static_cast<unsigned>(date.day()));
  // Seconds are halved to fit five bits, so an odd second is lost. 2020-01-02 01:01:01 gives date
  // 0x5022 and time 0x0820, joined below as 0x08205022.
  const auto fat_time = static_cast<std::uint32_t>((time.hours().count() << 11) | (time.minutes().count() << 5) |
                                                   (time.seconds().count() / 2));
  return fat_date | (fat_time << 16);
}

bool is_short_name_char(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// Splits at the first dot, so a second dot falls into the extension and is refused there, as in
// "a.b.c". ".config" fails on its empty base and "name." on its empty extension. Lower case
// passes, which is why "usr" is kept unchanged.
bool is_valid_short_name(std::string_view name) {
  const auto dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  return std::all_of(base.begin(), base.end(), is_short_name_char) &&
         std::all_of(ext.begin(), ext.end(), is_short_name_char);
}

// Upper-cased short-name characters of `part`: spaces and dots are dropped, any other character that
// a short name cannot hold (including every non-ASCII one) becomes "_".
std::string short_name_chars(std::string_view part) {
  std::string out;
  for (char16_t c : utf16_from_utf8(part)) {
    if (c == u' ' || c == u'.') continue;
    if (c >= 0xDC00 && c <= 0xDFFF) continue;  // second half of a pair already written as "_"
    const char ascii = c < 0x80 ? static_cast<char>(c) : '\0';
    if (ascii != '\0' && is_short_name_char(ascii)) {
      out += static_cast<char>(ascii >= 'a' && ascii <= 'z' ? ascii - 'a' + 'A' : ascii);
    } else {
      out += '_';
    }
  }
  return out;
}

struct Component {
  std::string name;
  bool is_file = false;
};

// Builds one folder or file item: a fixed part with the short name at offset 14, then an extension
// block with the long name. Size and times come from the target for the file only; folders get
// zeros. An empty result means that the item would not fit its 16-bit size field, and the caller
// must check for it.
Bytes file_entry(const Component& c, const ShellLinkTarget& target) {
  Bytes item;
  put16(item, 0);  // size, set below
  item.push_back(c.is_file ? file_entry_item : directory_entry_item);
  item.push_back(0);
  put32(item, c.is_file ? static_cast<std::uint32_t>(std::min<std::uint64_t>(target.size, 0xFFFFFFFF)) : 0);
  put32(item, c.is_file ? fat_date_time(target.written) : 0);
  put16(item, static_cast<std::uint16_t>(c.is_file ? attribute_normal : attribute_directory));
  const std::string primary = short_name(c.name);
  item.insert(item.end(), primary.begin(), primary.end());
  item.push_back(0);
  // Pads so that the extension block starts at an even offset. "opt" ends at 14 + 3 + 1 = 18 and
  // needs no padding; "SANVEL~1" ends at 23 and is padded to 24.
  if (item.size() % 2 != 0) item.push_back(0);

  const std::size_t extension = item.size();
  put16(item, 0);  // size, set below
  put16(item, file_entry_extension_version);
  put32(item, file_entry_extension_signature);
  put32(item, c.is_file ? fat_date_time(target.created) : 0);
  put32(item, c.is_file ? fat_date_time(target.accessed) : 0);
  put16(item, file_entry_extension_identifier);
  put16(item, 0);  // no localized name follows the long name
  put_utf16(item, utf16_from_utf8(c.name));
  put16(item, 0);
  put16(item, static_cast<std::uint16_t>(extension));  // where this extension block starts
  // Has to come before the two casts below, which would silently drop the high bits of a larger
  // size. The extension offset cast above cannot overflow, since a short name has at most 12
  // characters.
  if (item.size() > max_u16) return {};
  set16(item, extension, static_cast<std::uint16_t>(item.size() - extension));
  set16(item, 0, static_cast<std::uint16_t>(item.size()));
  return item;
}

Bytes root_item() {
  Bytes item;
  // The size counts its own two bytes, then the type, the sort index and the 16-byte class
  // identifier: 20 in all.
  put16(item, 2 + 1 + 1 + 16);
  item.push_back(root_folder_item);
  item.push_back(my_computer_sort_index);
  item.insert(item.end(), my_computer_clsid.begin(), my_computer_clsid.end());
  return item;
}

Bytes drive_item() {
  Bytes item;
  put16(item, 2 + 1 + 22);
  item.push_back(volume_item_with_name);
  item.insert(item.end(), root_drive.begin(), root_drive.end());
  // Fills the item up to its stated 25 bytes. The zeros after the three characters of the drive
  // name also terminate it.
  item.resize(2 + 1 + 22, 0);
  return item;
}

// Appends a counted UTF-16LE string of the StringData section; false when it is too long.
bool put_counted_string(Bytes& out, std::string_view text) {
  const std::u16string units = utf16_from_utf8(text);
  // The limit and the count are in UTF-16 code units, not bytes or characters, and no NUL follows
  // the text. Nothing is appended when the text is too long.
  if (units.size() > max_u16) return false;
  put16(out, static_cast<std::uint16_t>(units.size()));
  put_utf16(out, units);
  return true;
}

}  // namespace

std::string short_name(std::string_view long_name) {
  if (is_valid_short_name(long_name)) return std::string(long_name);
  const auto dot = long_name.rfind('.');
  // A dot counts as the start of an extension only with text on both sides of it. ".config"
  // therefore becomes "CONFIG~1", and "..." has no usable character at all, so it falls back to
  // "_~1".
  const bool has_ext = dot != std::string_view::npos && dot > 0 && dot + 1 < long_name.size();
  std::string base = short_name_chars(has_ext ? long_name.substr(0, dot) : long_name);
  std::string ext = has_ext ? short_name_chars(long_name.substr(dot + 1)) : std::string();
  if (base.empty()) base = "_";
  base = base.substr(0, 6) + "~1";
  ext = ext.substr(0, 3);
  return ext.empty() ? base : base + "." + ext;
}

Result<std::vector<std::uint8_t>> shell_link_bytes(const ShellLinkTarget& target) {
  const std::string_view path = target.path;
  // The empty test must come first, because front and back need a character. Refusing a final
  // slash also guarantees at least one non-empty component, which components.back() below relies
  // on.
  if (path.empty() || path.front() != '/' || path.back() == '/') {
    return fail("the shortcut target is not an absolute path to a file: " + lossy_utf8(path));
  }
  std::vector<Component> components;
  // When no slash is left, end becomes path.size() and the next start lies one past it, which ends
  // the loop. Doubled slashes give empty names and are skipped, so "/usr//app" yields usr and app.
  for (std::size_t start = 1; start <= path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view name = path.substr(start, end - start);
    if (name == "." || name == "..") return fail("the shortcut target is not a plain path: " + lossy_utf8(path));
    if (!name.empty()) components.push_back({std::string(name), false});
    start = end + 1;
  }
  components.back().is_file = true;
  const std::string& file_name = components.back().name;
  const std::size_t last_slash = path.rfind('/');
  // For "/app" the text before the last slash is empty, so the root is written out as "/".
  const std::string working_dir = last_slash == 0 ? std::string("/") : std::string(path.substr(0, last_slash));

  Bytes out;
  put32(out, 0x4C);  // header size
  out.insert(out.end(), link_clsid.begin(), link_clsid.end());
  put32(out, has_link_target_id_list | has_relative_path | has_working_dir | is_unicode);
  put32(out, attribute_normal);
  put64(out, filetime(target.created));
  put64(out, filetime(target.accessed));
  put64(out, filetime(target.written));
  put32(out, static_cast<std::uint32_t>(std::min<std::uint64_t>(target.size, 0xFFFFFFFF)));
  put32(out, 0);  // icon index
  put32(out, show_normal);
  put16(out, 0);  // no hot key
  put16(out, 0);  // reserved
  put32(out, 0);
  put32(out, 0);

  // The header ends here at 76 bytes, the 0x4C that its first field states.
  const std::size_t id_list = out.size();
  put16(out, 0);  // size of the list, set below
  for (const Bytes& item : {root_item(), drive_item()}) out.insert(out.end(), item.begin(), item.end());
  for (const Component& c : components) {
    const Bytes item = file_entry(c, target);
    if (item.empty()) return fail("a folder or file name of the shortcut target is too long");
    out.insert(out.end(), item.begin(), item.end());
  }
  put16(out, 0);  // terminal item
  // The list size covers the items and the terminal item but not its own two bytes. For
  // "/sanvelora" that is 20 + 25 + 66 + 2 = 113.
  if (out.size() - id_list - 2 > max_u16) return fail("the shortcut target's path is too long for a shortcut");
  set16(out, id_list, static_cast<std::uint16_t>(out.size() - id_list - 2));

  // The order is fixed: the relative path goes first, then the working directory. || evaluates
  // left to right, so the calls append in that order.
  if (!put_counted_string(out, "./" + file_name) || !put_counted_string(out, working_dir)) {
    return fail("the shortcut target's path is too long for a shortcut");
  }
  put32(out, 0);  // terminal block: no extra data
  return out;
}

}  // namespace sanvelora::commands
