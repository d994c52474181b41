/*
 * Checks the decoding through a table of body, Content-Type and expected UTF-8 text, then
 * charset_of alone on values with several parameters, none, or one with a similar name.
 */
#include "online/body_text.hh"

#include <gtest/gtest.h>

namespace sanvelora::online {
namespace {

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(BodyText, FollowsTheCharsetOfTheReply) {
  struct Case {
    std::string body;
    std::string content_type;
    std::string text;
  };
  // The Latin cases pass only where iconv knows those charset names; read as UTF-8, a lone E9
  // would give U+FFFD instead.
  const Case cases[] = {
      {"{\"error\":\"invalid_grant\"}\r\n", "application/json", "{\"error\":\"invalid_grant\"}\r\n"},
      {"caf\xC3\xA9\nline 2", "", "caf\xC3\xA9\nline 2"},
      {"caf\xE9", "text/plain; charset=ISO-8859-1", "caf\xC3\xA9"},
      {"caf\xE9", "text/plain;charset=\"latin1\"", "caf\xC3\xA9"},
      {"\xE9t\xE9", "text/plain; Charset=windows-1252", "\xC3\xA9t\xC3\xA9"},
      // Bytes that do not decode stand as U+FFFD; so does a cut-off sequence at the end.
      {"a\xFF"
       "b",
       "application/json",
       "a\xEF\xBF\xBD"
       "b"},
      {"a\xED\xA0\x80", "text/plain; charset=utf-8", "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"a\xC3", "", "a\xEF\xBF\xBD"},
      {"\x81", "text/plain; charset=shift_jis", "\xEF\xBF\xBD"},
      // A charset this system does not know reads as UTF-8.
      {"caf\xC3\xA9", "text/plain; charset=no-such-charset", "caf\xC3\xA9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(body_text(bytes(c.body), c.content_type), c.text) << c.content_type << " " << c.body;
  }
}

TEST(BodyText, FindsTheCharsetAmongOtherParameters) {
  // The value ends at the next semicolon and is trimmed but keeps its case; lowering is left to
  // body_text.
  EXPECT_EQ(charset_of("text/html; q=1; charset=UTF-16 ; x=y"), "UTF-16");
  EXPECT_EQ(charset_of("text/html"), "");
  // The parameter name must match as a whole, so a longer name does not count.
  EXPECT_EQ(charset_of("text/html; charsets=x"), "");
}

}  // namespace
}  // namespace sanvelora::online
