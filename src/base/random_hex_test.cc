/*
 * Checks the length, alphabet and distinctness of generated tokens.
 */
#include "base/random_hex.hh"

#include <gtest/gtest.h>

#include <set>

namespace sanvelora {
namespace {

TEST(RandomHex, GivesTheAskedNumberOfLowercaseDigitsAndNeverTheSameTwice) {
  std::set<std::string> seen;
  // Lengths around one draw's eight digits: 7 cuts it short, 33 needs a fifth draw.
  for (std::size_t length : {1u, 7u, 8u, 32u, 33u}) {
    const std::string token = random_hex(length);
    EXPECT_EQ(token.size(), length);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
  }
  // The set drops repeats.
  for (int i = 0; i < 100; ++i) seen.insert(random_hex(32));
  EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
}  // namespace sanvelora
