/*
 * Checks the analytics key character by character and maps its region code to a collector URL. The
 * two steps are separate: a well-formed key can still name a region without a collector.
 */
#include "services/analytics/app_key.hh"

#include <array>
#include <utility>

namespace sanvelora::analytics {
namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }
// Plain ASCII ranges, independent of the locale that std::isupper follows.
bool upper(char c) { return c >= 'A' && c <= 'Z'; }

// The analytics service's regional collectors.
constexpr std::array<std::pair<std::string_view, std::string_view>, 1> kCollectors = {{
    {"EU", "https://eu.collector.example/v1/batch"},
}};

}  // namespace

Result<AppKey> parse_app_key(std::string_view text) {
  // The length comes first: && stops there, so no index reads past a shorter text.
  bool ok = text.size() == 15 && upper(text[0]) && upper(text[1]) && digit(text[2]) && digit(text[3]) && text[4] == '-';
  for (std::size_t i = 5; ok && i < text.size(); ++i) ok = digit(text[i]);
  if (!ok) return fail("the analytics key is not of the form XX00-0000000000");
  return AppKey{std::string(text), std::string(text.substr(0, 2))};
}

Result<std::string> collector_for_region(std::string_view region) {
  for (const auto& [code, url] : kCollectors)
    if (code == region) return std::string(url);
  return fail("the analytics key names an unknown region: " + std::string(region));
}

}  // namespace sanvelora::analytics
