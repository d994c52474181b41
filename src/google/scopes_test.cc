/*
 * Checks the splitter on one-, two- and three-byte white space and on bytes it must leave alone,
 * then applies it to the requested scopes.
 */
#include "google/scopes.hh"

#include <gtest/gtest.h>

namespace sanvelora::google {
namespace {

using List = std::vector<std::string>;

TEST(Scopes, SplitAtEveryUnicodeWhiteSpaceCharacter) {
  struct Case {
    std::string text;
    List scopes;
  };
  // Literals are cut after an escape because \x takes all hex digits that follow: in "\xA0b" the
  // "b" would become part of the number.
  const Case cases[] = {
      {"openid email a  b\nc", {"openid", "email", "a", "b", "c"}},
      {"   ", {}},
      {"", {}},
      {"\t a \r\n", {"a"}},
      {"a\xC2\xA0"
       "b",
       {"a", "b"}},  // no-break space
      {"a\xE2\x80\x8B"
       "b",
       {"a\xE2\x80\x8B"
        "b"}},  // zero-width space is not white space
      {"a\xC2\x85"
       "b\xE1\x9A\x80"
       "c\xE2\x80\x80"
       "d\xE2\x80\x8A"
       "e",
       {"a", "b", "c", "d", "e"}},
      {"a\xE2\x80\xA8"
       "b\xE2\x80\xA9"
       "c\xE2\x80\xAF"
       "d\xE2\x81\x9F"
       "e\xE3\x80\x80"
       "f",
       {"a", "b", "c", "d", "e", "f"}},
      {"a\x0B"
       "b\x0C"
       "c",
       {"a", "b", "c"}},
      {"x x", {"x", "x"}},  // not de-duplicated
      {"caf\xC3\xA9 \xFF", {"caf\xC3\xA9", "\xFF"}},
  };
  for (const auto& c : cases) EXPECT_EQ(split_scopes(c.text), c.scopes) << c.text;
}

TEST(Scopes, TheRequestedScopesAreOneTextOfFourEntries) {
  // 13 bytes for "openid email ", 47 for the Calendar scope, a space, and 42 for the Drive scope.
  EXPECT_EQ(requested_scopes.size(), 103u);
  EXPECT_EQ(split_scopes(requested_scopes),
            (List{"openid", "email", std::string(calendar_scope), std::string(drive_scope)}));
  EXPECT_EQ(requested_scopes.substr(0, 13), "openid email ");
}

}  // namespace
}  // namespace sanvelora::google
