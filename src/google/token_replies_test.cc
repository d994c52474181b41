/*
 * Separates the reply bodies that must decode from those that must not. Accepted bodies are
 * compared field by field, including whether an optional member counts as absent. For refused
 * bodies it is mostly enough that the error has the shared prefix and some reason after it, so the
 * reader's wording can change without touching the whole table; one case fixes the complete text.
 */
#include "google/token_replies.hh"

#include <gtest/gtest.h>

#include "online/reply_reader.hh"

namespace sanvelora::google {
namespace {

// The length check matters: an error made of the prefix alone, with no reason after it, does not
// pass.
bool is_decode_failure(const std::string& error) {
  return error.rfind(online::reply_decode_failure, 0) == 0 && error.size() > online::reply_decode_failure.size();
}

TEST(TokenReplies, TokenRepliesThatDecode) {
  struct Case {
    std::string body;
    std::optional<std::string> refresh_token;
    std::uint64_t expires_in;
    std::optional<std::string> scope;
  };
  // A missing member and an explicit null both give an empty optional. 18446744073709551615 is
  // 2^64 - 1, the largest lifetime the field can hold, and that body also carries an unknown
  // member with nested values to be skipped.
  const Case cases[] = {
      {R"({"access_token":"a","expires_in":3599})", std::nullopt, 3599, std::nullopt},
      {R"({"access_token":"a","refresh_token":null,"expires_in":1,"scope":null})", std::nullopt, 1, std::nullopt},
      {R"({"scope":"openid email","expires_in":0,"refresh_token":"r","access_token":"a"})", "r", 0, "openid email"},
      {R"({"access_token":"a","expires_in":18446744073709551615,"token_type":"Bearer","id_token":{"x":[1,{}]}})",
       std::nullopt, 18446744073709551615u, std::nullopt},
      {"{\"access_token\":\"a\",\"expires_in\":5}\n", std::nullopt, 5, std::nullopt},
  };
  for (const auto& c : cases) {
    auto r = parse_token_response(c.body);
    ASSERT_TRUE(r.ok()) << c.body << ": " << r.error();
    EXPECT_EQ(r.value().access_token, "a");
    EXPECT_EQ(r.value().refresh_token, c.refresh_token) << c.body;
    EXPECT_EQ(r.value().expires_in, c.expires_in) << c.body;
    EXPECT_EQ(r.value().scope, c.scope) << c.body;
  }
}

TEST(TokenReplies, TokenRepliesThatDoNotDecode) {
  // 1.0 and 1e3 are whole numbers in value but are refused for their form, and
  // 18446744073709551616 is one more than the field can hold. An array around a good record and an
  // empty body fail as well.
  const std::string bodies[] = {
      R"({"access_token":"a","expires_in":"3599"})",
      R"({"access_token":"a","expires_in":-1})",
      R"({"access_token":"a","expires_in":1.5})",
      R"({"access_token":"a","expires_in":1.0})",
      R"({"access_token":"a","expires_in":1e3})",
      R"({"access_token":"a","expires_in":18446744073709551616})",
      R"({"access_token":"a","access_token":"b","expires_in":1})",
      R"({"access_token":null,"expires_in":1})",
      R"({"expires_in":1})",
      R"({"access_token":"a"})",
      R"({"access_token":"a","expires_in":1,"refresh_token":5})",
      "{\"access_token\":\"a\",\"expires_in\":1} x",
      R"([{"access_token":"a","expires_in":1}])",
      "",
  };
  for (const auto& body : bodies) {
    auto r = parse_token_response(body);
    ASSERT_FALSE(r.ok()) << body;
    EXPECT_TRUE(is_decode_failure(r.error())) << r.error();
  }
  // Shows how the parts are joined: the prefix, then the reader's reason with nothing added
  // between them.
  EXPECT_EQ(parse_token_response(R"({"access_token":"a"})").error(),
            std::string(online::reply_decode_failure) + "missing field `expires_in`");
}

TEST(TokenReplies, UserInfoNeedsAnEmail) {
  auto many = parse_user_info_response(R"({"sub":"1","email_verified":true,"picture":"p","email":"dr@example.com"})");
  ASSERT_TRUE(many.ok()) << many.error();
  EXPECT_EQ(many.value().email, "dr@example.com");
  // A null email is refused like a missing one, since this member is required. An error object
  // from the endpoint fails the same way, as it has no email, and a repeated email fails even
  // though each value is a text.
  for (const std::string body :
       {R"({"sub":"1"})", R"({"email":null})", R"({"error":"invalid_token"})", R"({"email":"a","email":"b"})"}) {
    auto r = parse_user_info_response(body);
    ASSERT_FALSE(r.ok()) << body;
    EXPECT_TRUE(is_decode_failure(r.error())) << r.error();
  }
}

}  // namespace
}  // namespace sanvelora::google
