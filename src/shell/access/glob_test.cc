/*
 * Checks glob matching with a table of pattern, flavour, text and expected answer, then covers the
 * two inputs a table row cannot express: a pattern that must not compile and a literal prefix
 * containing a star. The table pairs near misses with matches, so a change to anchoring, case or
 * "/" handling shows up in a named row.
 */
#include "shell/access/glob.hh"

#include <gtest/gtest.h>

namespace sanvelora::access {
namespace {

struct GlobCase {
  const char* pattern;
  Glob::Flavour flavour;
  const char* text;
  bool matches;
};

constexpr auto Text = Glob::Flavour::Text;
constexpr auto Path = Glob::Flavour::Path;

TEST(Glob, MatchesTheWholeTextCaseIncluded) {
  // In the row with four separate stars and a long run of "a", no "b" ends the text. A matcher
  // that backtracks would try a huge number of splits there; the position sets take one pass per
  // token.
  const GlobCase cases[] = {
      {"main", Text, "main", true},
      {"main", Text, "Main", false},
      {"main", Text, "main2", false},
      {"main", Text, "xmain", false},
      {"growth-chart-*", Text, "growth-chart-17", true},
      {"growth-chart-*", Text, "growth-chart-", true},
      {"growth-chart-*", Text, "growth-chart", false},
      {"growth-chart-*", Text, "Growth-chart-5", false},
      {"growth-chart-*", Text, "xgrowth-chart-5", false},
      {"*", Text, "", true},
      {"a*b*c", Text, "abc", true},
      {"a*b*c", Text, "aXbYbZc", true},
      {"a*b*c", Text, "aXbYbZ", false},
      {"a*a*a*a*b", Text, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      // Text globs: one star crosses "/" just like two.
      {"http://*", Text, "http://host/a/b?q=1", true},
      {"https://**", Text, "https://host/a/b", true},
      {"mailto:*", Text, "mailto:a@b.example", true},
      {"mailto:*", Text, "MAILTO:a@b.example", false},
      // Characters other than '*' are literal: no classes or single-character wildcards.
      {"a?c", Text, "abc", false},
      {"a?c", Text, "a?c", true},
      {"[ab]", Text, "a", false},
      // Path globs: one star stays within a component.
      {"/tmp/*", Path, "/tmp/a", true},
      {"/tmp/*", Path, "/tmp/a/b", false},
      {"/tmp/**", Path, "/tmp/a/b", true},
      {"/tmp/*/x", Path, "/tmp/a/x", true},
      {"/tmp/*/x", Path, "/tmp/a/b/x", false},
      {"/tmp/***", Path, "/tmp/a/b", true},
      {"**", Path, "/any/where/at/all", true},
  };
  for (const GlobCase& c : cases) {
    auto glob = Glob::compile(c.pattern, c.flavour);
    // Stops the test if a pattern fails to compile, because value() is read next. The EXPECT below
    // lets the remaining rows run after a mismatch.
    ASSERT_TRUE(glob) << c.pattern;
    EXPECT_EQ(glob.value().matches(c.text), c.matches) << c.pattern << " vs " << c.text;
  }
}

TEST(Glob, RefusesAnEmptyPattern) { EXPECT_FALSE(Glob::compile("")); }

TEST(Glob, TakesALiteralPrefixAsWrittenEvenWithStars) {
  auto glob = Glob::path_with_literal_prefix("/tmp/a*b", "/**");
  ASSERT_TRUE(glob);
  EXPECT_TRUE(glob.value().matches("/tmp/a*b/x"));
  EXPECT_FALSE(glob.value().matches("/tmp/aXXb/x"));
  // The pattern continues with "/", so the folder itself does not match. A rule that should cover
  // the folder too needs a second pattern without the tail.
  EXPECT_FALSE(glob.value().matches("/tmp/a*b"));
}

}  // namespace
}  // namespace sanvelora::access
