/*
 * Runs each encoding case in both directions, then gives the decoder and the pair splitter input
 * that form_encode would not write, such as broken escapes and lower-case hex.
 */
#include "online/form_encoding.hh"

#include <gtest/gtest.h>

namespace sanvelora::online {
namespace {

TEST(FormEncoding, KeepsOnlyLettersDigitsAndFourMarks) {
  struct Case {
    std::string text;
    std::string encoded;
  };
  const Case cases[] = {
      {"AZaz09*-._", "AZaz09*-._"},
      {"openid email", "openid+email"},
      {"~!'()", "%7E%21%27%28%29"},
      {"http://127.0.0.1:8080/callback", "http%3A%2F%2F127.0.0.1%3A8080%2Fcallback"},
      {"a+b&c=d%", "a%2Bb%26c%3Dd%25"},
      {"\xC3\xAB\n", "%C3%AB%0A"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(form_encode(c.text), c.encoded) << c.text;
    EXPECT_EQ(form_decode(c.encoded), c.text) << c.encoded;
  }
  EXPECT_EQ(form_pairs({{"client_id", "a b"}, {"code", "4/x"}}), "client_id=a+b&code=4%2Fx");
}

TEST(FormEncoding, DecodingLeavesBrokenEscapesAsTheyAre) {
  // The last "%4" stays because only one character follows its "%".
  EXPECT_EQ(form_decode("%zz%4"), "%zz%4");
  // An escaped plus comes out as a literal "+", while the bare one becomes a space.
  EXPECT_EQ(form_decode("%41%2b+"), "A+ ");
}

TEST(FormEncoding, QueryPairsKeepTheirOrderAndSplitAtTheFirstEquals) {
  // Repeated keys stay separate entries, and "=v" is kept with an empty key.
  const FormPairs expected = {{"state", "a"}, {"code", "x=y"}, {"flag", ""}, {"state", "b c"}, {"", "v"}};
  EXPECT_EQ(parse_form_pairs("state=a&code=x%3Dy&&flag&state=b+c&=v"), expected);
  EXPECT_EQ(parse_form_pairs("code=a=b").front().second, "a=b");
  EXPECT_TRUE(parse_form_pairs("").empty());
}

}  // namespace
}  // namespace sanvelora::online
