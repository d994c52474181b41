/*
 * Gives out random tokens for files and later turns a token back into an open descriptor. grant
 * looks at the path and keeps a snapshot of the file's identity under the new token, find gives
 * that snapshot back to its owner alone, and open_chosen opens the path anew and compares what it
 * got with the snapshot. requested_range works apart from the table, on a header and a size. The
 * table has no lock, so calls on chosen_files() must not overlap.
 */
#include "shell/chosen_files.hh"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>

#include "base/random_hex.hh"
#include "base/system_text.hh"

namespace sanvelora::shell {

namespace {

// Nanoseconds tell apart two writes within the same second: 2 s and 5 ns become 2000000005.
std::int64_t changed_ns_of(const struct stat& st) {
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

Result<ChosenFile> file_of(const std::filesystem::path& path, const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return fail(system_text(EISDIR));
  // A FIFO or a device could hold a reader up for ever, and has no size to read in ranges.
  if (!S_ISREG(st.st_mode)) return fail("not a regular file: " + path.string());
  return ChosenFile{path, st.st_dev, st.st_ino, static_cast<std::uint64_t>(st.st_size), changed_ns_of(st)};
}

// A write in place keeps device and inode and shows in size or time; a file renamed over the path
// shows in device or inode. The path itself is not compared.
bool same_content(const ChosenFile& a, const ChosenFile& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size && a.changed_ns == b.changed_ns;
}

std::optional<std::uint64_t> number_of(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

Result<ChosenFile> look_at_file(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return fail(system_text(errno));
  return file_of(path, st);
}

// The file is looked at first, so a failed grant costs the window none of its tokens.
Result<std::string> ChosenFiles::grant(const std::string& owner, const std::filesystem::path& path) {
  auto file = look_at_file(path);
  if (!file) return fail(file.error());
  std::size_t held = 0;
  auto oldest = files_.end();
  for (auto it = files_.begin(); it != files_.end(); ++it) {
    if (it->second.owner != owner) continue;
    ++held;
    if (oldest == files_.end() || it->second.order < oldest->second.order) oldest = it;
  }
  // The map is sorted by random token, so age comes from the order field alone; with 16 held, the
  // lowest goes and the new one makes 16 again.
  if (held >= per_window && oldest != files_.end()) files_.erase(oldest);
  std::string token = random_hex(32);
  files_[token] = Granted{owner, std::move(file).value(), next_order_++};
  return token;
}

std::optional<ChosenFile> ChosenFiles::find(std::string_view token, std::string_view owner) const {
  auto it = files_.find(token);
  if (it == files_.end() || it->second.owner != owner) return std::nullopt;
  return it->second.file;
}

void ChosenFiles::forget(std::string_view owner) {
  std::erase_if(files_, [owner](const auto& entry) { return entry.second.owner == owner; });
}

ChosenFiles& chosen_files() {
  static ChosenFiles files;
  return files;
}

Result<UniqueFd> open_chosen(const ChosenFile& file) {
  // O_NONBLOCK keeps the open itself from waiting on a FIFO put in the file's place.
  UniqueFd fd(::open(file.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return fail(system_text(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return fail(system_text(errno));
  // Kind and identity are read from the descriptor, so they describe the very file that will be
  // read, even if the path changes meanwhile.
  auto now = file_of(file.path, st);
  if (!now) return fail(now.error());
  if (!same_content(now.value(), file)) return fail("the file has changed since it was chosen: " + file.path.string());
  return fd;
}

std::optional<ByteRange> requested_range(std::optional<std::string_view> header, std::uint64_t size) {
  const ByteRange whole{0, size, false};
  if (!header) return whole;
  std::string_view range = trimmed(*header);
  constexpr std::string_view unit = "bytes=";
  if (range.substr(0, unit.size()) != unit) return whole;
  range = trimmed(range.substr(unit.size()));
  if (range.find(',') != std::string_view::npos) return whole;
  const auto dash = range.find('-');
  if (dash == std::string_view::npos) return whole;
  const std::string_view first_text = trimmed(range.substr(0, dash));
  const std::string_view last_text = trimmed(range.substr(dash + 1));
  if (first_text.empty()) {
    // The last n bytes.
    auto suffix = number_of(last_text);
    if (!suffix) return whole;
    if (*suffix == 0 || size == 0) return std::nullopt;
    // A suffix of 500 on 100 bytes is cut to 100, so the range starts at 0 instead of wrapping
    // around.
    return ByteRange{size - std::min(*suffix, size), size, true};
  }
  auto first = number_of(first_text);
  if (!first) return whole;
  std::optional<std::uint64_t> last;
  if (!last_text.empty()) {
    last = number_of(last_text);
    // "9-1" is malformed and ignored, while a first byte at or past the end, below, cannot be
    // satisfied.
    if (!last || *last < *first) return whole;
  }
  if (*first >= size) return std::nullopt;
  // A last byte past the end means the end.
  return ByteRange{*first, last && *last < size ? *last + 1 : size, true};
}

}  // namespace sanvelora::shell
