/*
 * Checks that a stored record comes out as its e-mail and scope list alone.
 */
#include "google/account_status.hh"

#include <gtest/gtest.h>

namespace sanvelora::google {
namespace {

TEST(AccountStatus, CopiesTheEmailAndSplitsTheScopesWithoutAToken) {
  // Leading, doubled and trailing whitespace must not produce empty scopes.
  const StoredTokens tokens{"secret-access", "secret-refresh", 1, "dr@example.com", " openid  email\n"};
  const std::string written = write_account_status(status_of(tokens));
  EXPECT_EQ(written, R"({"email":"dr@example.com","scopes":["openid","email"]})");
  // An empty scope text gives an empty array, not one holding "".
  EXPECT_EQ(write_account_status(status_of(StoredTokens{"a", "r", 1, "e", ""})), R"({"email":"e","scopes":[]})");
}

}  // namespace
}  // namespace sanvelora::google
