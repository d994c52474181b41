/*
 * Checks parsing, refusal and ordering on literal version texts. The helper turns a text that must
 * be valid into a Semver, and the ordering tests hand pairs of these to compare.
 */
#include "services/updater/semver.hh"

#include <gtest/gtest.h>

namespace sanvelora::updater {
namespace {

// A text that does not parse is reported with its error and becomes 0.0.0, so the calling test
// goes on.
Semver v(const char* text) {
  auto parsed = parse_semver(text);
  EXPECT_TRUE(parsed.ok()) << text << ": " << parsed.error();
  return parsed.ok() ? parsed.value() : Semver{};
}

TEST(Semver, ReadsNumbersPrereleaseAndBuild) {
  Semver s = v("10.2.33-rc.1+build.7");
  EXPECT_EQ(s.major, 10u);
  EXPECT_EQ(s.minor, 2u);
  EXPECT_EQ(s.patch, 33u);
  EXPECT_EQ(s.prerelease, (std::vector<std::string>{"rc", "1"}));
  EXPECT_EQ(s.build, "build.7");
  EXPECT_EQ(to_string(s), "10.2.33-rc.1+build.7");
  EXPECT_EQ(to_string(v("v1.14.0")), "1.14.0");
}

TEST(Semver, RejectsTextsThatAreNotSemanticVersions) {
  // The long number exceeds 18446744073709551615, the largest 64-bit value. In "-1.2.3" the dash
  // starts a pre-release and leaves no numbers before it, and only a lower-case v is accepted as a
  // prefix.
  for (const char* text :
       {"", "1", "1.2", "1.2.3.4", "1..3", "01.2.3", "1.02.3", "1.2.3-", "1.2.3-01", "1.2.3+", "1.2.3-a..b", "1.2.x",
        " 1.2.3", "1.2.3 ", "-1.2.3", "1.2.3-a_b", "99999999999999999999.0.0", "V1.2.3", "latest"}) {
    EXPECT_FALSE(parse_semver(text).ok()) << '"' << text << '"';
  }
}

TEST(Semver, OrdersByPrecedence) {
  // Each version ranks strictly below the next one.
  const char* ascending[] = {"0.9.9",      "1.0.0-alpha",  "1.0.0-alpha.1", "1.0.0-alpha.beta",
                             "1.0.0-beta", "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",
                             "1.0.0",      "1.0.1",        "1.9.0",         "1.10.0",
                             "1.13.0",     "1.13.1",       "1.14.0-rc.1",   "1.14.0",
                             "2.0.0"};
  // Neighbours are compared in both directions, so an order that answers less both ways is caught.
  // The pairs beta.2 with beta.11 and 1.9.0 with 1.10.0 would fail if numbers were compared as
  // text.
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    EXPECT_EQ(compare(v(ascending[i]), v(ascending[i + 1])), std::strong_ordering::less)
        << ascending[i] << " < " << ascending[i + 1];
    EXPECT_EQ(compare(v(ascending[i + 1]), v(ascending[i])), std::strong_ordering::greater)
        << ascending[i + 1] << " > " << ascending[i];
  }
}

TEST(Semver, BuildMetadataAndTheLeadingVDoNotChangePrecedence) {
  EXPECT_EQ(compare(v("1.13.0+nightly"), v("1.13.0")), std::strong_ordering::equal);
  EXPECT_EQ(compare(v("v1.13.0"), v("1.13.0")), std::strong_ordering::equal);
  EXPECT_EQ(compare(v("1.0.0-rc.1+a"), v("1.0.0-rc.1+b")), std::strong_ordering::equal);
}

}  // namespace
}  // namespace sanvelora::updater
