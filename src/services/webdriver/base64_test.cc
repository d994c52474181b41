/*
 * Checks base64_encode on texts of 0 to 6 bytes, which covers both lengths of padding and none,
 * and on the last two characters of the alphabet.
 */
#include "services/webdriver/base64.hh"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sanvelora::webdriver {
namespace {

std::string encode(const std::string& text) {
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  return base64_encode(bytes);
}

TEST(Base64, EncodesTheTestVectorsOfRfc4648) {
  EXPECT_EQ(encode(""), "");
  EXPECT_EQ(encode("f"), "Zg==");
  EXPECT_EQ(encode("fo"), "Zm8=");
  EXPECT_EQ(encode("foo"), "Zm9v");
  EXPECT_EQ(encode("foob"), "Zm9vYg==");
  EXPECT_EQ(encode("fooba"), "Zm9vYmE=");
  EXPECT_EQ(encode("foobar"), "Zm9vYmFy");
}

TEST(Base64, UsesPlusAndSlashForTheHighestValues) {
  // Cut into sixes, these 24 bits give 62, 63, 63, 62.
  const std::vector<std::uint8_t> bytes{0xfb, 0xff, 0xfe};
  EXPECT_EQ(base64_encode(bytes), "+//+");
}

}  // namespace
}  // namespace sanvelora::webdriver
