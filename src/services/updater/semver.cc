/*
 * Turns version text into its parts, ranks two versions and writes one out again. Parsing peels
 * the text from the outside in: the leading v, the build part, the pre-release part, and then
 * exactly three numbers must be left. The comparison relies on a rule that parsing enforces, that
 * numeric identifiers have no leading zeros.
 */
#include "services/updater/semver.hh"

#include <algorithm>
#include <charconv>

namespace sanvelora::updater {
namespace {

bool is_digits(std::string_view s) {
  // The emptiness test is needed because all_of answers true for an empty range.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
  });
}

// A numeric part: digits only, no leading zero unless it is "0", and within 64 bits.
bool parse_number(std::string_view s, std::uint64_t& out) {
  if (!is_digits(s) || (s.size() > 1 && s[0] == '0')) return false;
  // A value past 64 bits makes from_chars report an error instead of wrapping round.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// Empty parts are kept, so "1..3" gives "1", "" and "3", and the callers refuse the empty one. The
// views point into the text behind s and are good only as long as it lives.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t at = s.find(sep, start);
    parts.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
  bool a_num = is_digits(a), b_num = is_digits(b);
  if (a_num && b_num) {
    // Compare as numbers of any length: a longer run of digits (no leading zeros) is larger.
    if (a.size() != b.size()) return a.size() <=> b.size();
    // With equal lengths, character order is numeric order. "11" against "2" was settled above by
    // length, so no conversion can overflow.
    return a.compare(b) <=> 0;
  }
  if (a_num != b_num) return a_num ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

Result<Semver> parse_semver(std::string_view text) {
  // Copied before the v is removed, so that the error quotes the text as it was given.
  const std::string shown(text);
  auto invalid = [&] { return fail("not a semantic version: \"" + shown + "\""); };
  if (!text.empty() && text[0] == 'v') text.remove_prefix(1);

  Semver v;
  // The build part goes first because it may contain dashes: "1.0.0+a-b" has no pre-release.
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    std::string_view build = text.substr(plus + 1);
    for (auto id : split(build, '.'))
      if (!is_identifier(id)) return invalid();
    v.build = std::string(build);
    text = text.substr(0, plus);
  }
  // Only the first dash separates; "1.0.0-a-b" has the single identifier "a-b".
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    for (auto id : split(text.substr(dash + 1), '.')) {
      if (!is_identifier(id)) return invalid();
      // compare_identifier ranks digit runs by length, which would put "01" above "2". Build
      // identifiers are not compared and may start with a zero.
      if (is_digits(id) && id.size() > 1 && id[0] == '0') return invalid();
      v.prerelease.emplace_back(id);
    }
    text = text.substr(0, dash);
  }
  auto numbers = split(text, '.');
  if (numbers.size() != 3 || !parse_number(numbers[0], v.major) || !parse_number(numbers[1], v.minor) ||
      !parse_number(numbers[2], v.patch))
    return invalid();
  return v;
}

std::strong_ordering compare(const Semver& a, const Semver& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  // For 1.0.0 against 1.0.0-rc.1 the sizes are 0 and 2 and a is the empty one, so a is greater.
  if (a.prerelease.empty() || b.prerelease.empty())
    return b.prerelease.size() == a.prerelease.size() ? std::strong_ordering::equal
           : a.prerelease.empty()                     ? std::strong_ordering::greater
                                                      : std::strong_ordering::less;
  std::size_t n = std::min(a.prerelease.size(), b.prerelease.size());
  for (std::size_t i = 0; i < n; ++i)
    if (auto c = compare_identifier(a.prerelease[i], b.prerelease[i]); c != 0) return c;
  return a.prerelease.size() <=> b.prerelease.size();
}

std::string to_string(const Semver& v) {
  std::string s = std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
  for (std::size_t i = 0; i < v.prerelease.size(); ++i) s += (i == 0 ? "-" : ".") + v.prerelease[i];
  if (!v.build.empty()) s += "+" + v.build;
  return s;
}

}  // namespace sanvelora::updater
