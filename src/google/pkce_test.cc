/*
 * Checks the challenge against a published example, the encoding on bytes that reach its special
 * characters, and fresh values for length, alphabet and difference.
 */
#include "google/pkce.hh"

#include <gtest/gtest.h>

#include <set>

namespace sanvelora::google {
namespace {

TEST(Pkce, TheChallengeOfTheWorkedExampleOfRfc7636) {
  EXPECT_EQ(code_challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(Pkce, Base64urlUsesDashAndUnderscoreWithoutPadding) {
  // These bits split into 62, 63, 62, 63, the values whose characters differ from plain base64.
  // The two-byte and one-byte prefixes would end in one and two "=" signs.
  const std::uint8_t bytes[] = {0xFB, 0xFF, 0xBF};
  EXPECT_EQ(base64url(bytes), "-_-_");
  EXPECT_EQ(base64url(std::span(bytes, 2)), "-_8");
  EXPECT_EQ(base64url(std::span(bytes, 1)), "-w");
}

TEST(Pkce, FreshValuesHaveTheirLengthsAndDifferEachTime) {
  std::set<std::string> verifiers;
  for (int i = 0; i < 20; ++i) {
    const PkceValues v = make_pkce_values();
    EXPECT_EQ(v.verifier.size(), 43u);
    EXPECT_EQ(v.state.size(), 22u);
    EXPECT_EQ(v.challenge, code_challenge(v.verifier));
    EXPECT_EQ(v.verifier.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    verifiers.insert(v.verifier);
  }
  // A set drops duplicates, so 20 entries mean that no verifier was repeated.
  EXPECT_EQ(verifiers.size(), 20u);
}

}  // namespace
}  // namespace sanvelora::google
