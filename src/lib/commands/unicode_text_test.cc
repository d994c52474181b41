#include "lib/commands/unicode_text.hh"

#include <gtest/gtest.h>

namespace sanvelora::commands {
namespace {

TEST(LossyUtf8, KeepsValidTextAndReplacesEachBadSequence) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", ""},
      {"/home/ana/Tavolina/Sanvelora", "/home/ana/Tavolina/Sanvelora"},
      {"Klinikë 😀 €", "Klinikë 😀 €"},
      {"a\x80z", "a\uFFFDz"},                            // stray continuation byte
      {"a\xC3", "a\uFFFD"},                              // truncated at the end
      {"a\xE2\x82z", "a\uFFFDz"},                        // truncated three-byte sequence: one replacement
      {"\xC0\xAF", "\uFFFD\uFFFD"},                      // overlong "/" must not turn into a slash
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},            // a surrogate
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xFF", "\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(lossy_utf8(c.in), c.out) << c.in;
}

TEST(Utf16FromUtf8, WritesSurrogatePairsBeyondTheBasicPlane) {
  EXPECT_EQ(utf16_from_utf8("Ab"), u"Ab");
  EXPECT_EQ(utf16_from_utf8("ë€"), u"\u00EB\u20AC");
  EXPECT_EQ(utf16_from_utf8("😀"), (std::u16string{0xD83D, 0xDE00}));
  EXPECT_EQ(utf16_from_utf8("x\xFFy"), u"x\uFFFDy");
}

}  // namespace
}  // namespace sanvelora::commands
