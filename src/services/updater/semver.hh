#pragma once
// Semantic versions as update manifests write them ("1.14.0", "2.0.0-rc.1", "1.13.1+build.7"):
// parsing and the precedence order that decides whether a published version is newer.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hh"

namespace sanvelora::updater {

struct Semver {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  // Dot-separated pre-release identifiers ("rc", "1"); empty for a release.
  std::vector<std::string> prerelease;
  // Build metadata is kept for display only; it takes no part in precedence.
  std::string build;
};

// Reads "MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD]", with an optional leading "v" as release tags are
// often written. Numbers have no leading zeros; identifiers are [0-9A-Za-z-]+.
Result<Semver> parse_semver(std::string_view text);

// Precedence: numbers first, then a pre-release ranks below the release with the same numbers;
// pre-release identifiers compare one by one (numeric ones as numbers and below alphanumeric
// ones), and a shorter list ranks below a longer one that starts with it.
std::strong_ordering compare(const Semver& a, const Semver& b);

// "1.13.0", "2.0.0-rc.1" (build metadata included when present).
std::string to_string(const Semver& v);

}  // namespace sanvelora::updater
