/*
 * Runs parse_accelerator over a table of accepted texts, comparing the three flags and the key,
 * and then over refused texts, comparing the exact error.
 */
#include "shell/accelerator.hh"

#include <gtest/gtest.h>

namespace sanvelora::shell {
namespace {

TEST(Accelerator, ReadsModifiersAndTheKey) {
  struct Case {
    const char* text;
    bool control, shift, alt;
    const char* key;
  };
  // "Control++" and "+" cover the plus sign as a key, with and without a modifier; "Delete" covers
  // a text with no separator.
  const Case cases[] = {
      {"CmdOrCtrl+,", true, false, false, ","}, {"CommandOrControl+S", true, false, false, "S"},
      {"Ctrl+Shift+S", true, true, false, "S"}, {"Alt+F4", false, false, true, "F4"},
      {"Control++", true, false, false, "+"},   {"Delete", false, false, false, "Delete"},
      {"+", false, false, false, "+"},
  };
  for (const auto& c : cases) {
    auto parsed = parse_accelerator(c.text);
    // Stops the test here on a failure, since the lines below read value().
    ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error();
    EXPECT_EQ(parsed.value().control, c.control) << c.text;
    EXPECT_EQ(parsed.value().shift, c.shift) << c.text;
    EXPECT_EQ(parsed.value().alt, c.alt) << c.text;
    EXPECT_EQ(parsed.value().key, c.key) << c.text;
  }
}

TEST(Accelerator, RefusesUnknownModifiersAndAMissingKey) {
  EXPECT_EQ(parse_accelerator("Hyper+X").error(), "unknown accelerator modifier `Hyper`");
  // Modifier names are case-sensitive: lower-case "ctrl" is as unknown as "Hyper".
  EXPECT_EQ(parse_accelerator("ctrl+X").error(), "unknown accelerator modifier `ctrl`");
  EXPECT_EQ(parse_accelerator("").error(), "the accelerator `` names no key");
}

}  // namespace
}  // namespace sanvelora::shell
