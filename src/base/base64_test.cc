/*
 * Checks the codec in both directions on known pairs, then the decoder on texts it must refuse.
 */
#include "base/base64.hh"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sanvelora {
namespace {

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

TEST(Base64, EncodesAndDecodesTheTestVectorsOfRfc4648) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(base64_encode(bytes_of(plain)), encoded);
    EXPECT_EQ(base64_decode(encoded), bytes_of(plain)) << encoded;
  }
  // These bytes reach the last two digits of the alphabet: 0xfbfffe splits into 62, 63, 63, 62.
  const std::vector<std::uint8_t> high{0xfb, 0xff, 0xfe};
  EXPECT_EQ(base64_encode(high), "+//+");
  EXPECT_EQ(base64_decode("+//+"), high);
}

TEST(Base64, RefusesAnythingButCanonicalPaddedText) {
  // In "Zh==" the 'h' is 33, binary 100001, whose low four bits are not zero although padding
  // stands in for them.
  for (const char* text :
       {"Zg", "Zg=", "Zm9", "Z===", "Zg==Zg==", "Zm9v\n", "Zm 9v", "Zm9v-_==", "Zh==", "Zm9=", "=AAA"}) {
    EXPECT_FALSE(base64_decode(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace sanvelora
