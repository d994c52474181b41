/*
 * Pins the stored JSON form of the token record from both sides. One fixed record is written and
 * compared byte for byte, then written and read back field by field, so a change to the format
 * shows up even when writer and reader still agree with each other. Records that must not be read
 * are checked against the exact error text.
 */
#include "google/stored_tokens.hh"

#include <gtest/gtest.h>

namespace sanvelora::google {
namespace {

// The quote in the first token and the backslash in the second must be escaped in JSON, so both
// the written text and the round trip depend on correct escaping.
const StoredTokens record{"ya29.a\"b", "1//r\\t", 1'700'000'000, "dr@example.com", "openid email"};

TEST(StoredTokens, WrittenCompactInMemberOrder) {
  EXPECT_EQ(write_stored_tokens(record),
            R"({"access_token":"ya29.a\"b","refresh_token":"1//r\\t","expires_at":1700000000,)"
            R"("email":"dr@example.com","scope":"openid email"})");
  StoredTokens control = record;
  control.scope = "a\nb\x01";
  EXPECT_NE(write_stored_tokens(control).find(R"("scope":"a\nb\u0001")"), std::string::npos);
}

TEST(StoredTokens, ReadsBackWhatWasWrittenAndSkipsOtherMembers) {
  auto back = read_stored_tokens(write_stored_tokens(record));
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back.value().access_token, record.access_token);
  EXPECT_EQ(back.value().refresh_token, record.refresh_token);
  EXPECT_EQ(back.value().expires_at, record.expires_at);
  EXPECT_EQ(back.value().email, record.email);
  EXPECT_EQ(back.value().scope, record.scope);

  // Required means present, not filled: empty texts and a zero expiry are accepted. The member
  // order is the reverse of the written one, and the nested value under "extra" has to be skipped
  // as a whole.
  auto reordered = read_stored_tokens(
      " {\"scope\":\"\",\"extra\":{\"a\":[1]},\"email\":\"\",\"expires_at\":0,\"refresh_token\":\"\",\"access_token\":"
      "\"\"}\r\n");
  ASSERT_TRUE(reordered.ok()) << reordered.error();
  EXPECT_EQ(reordered.value().scope, "");
}

TEST(StoredTokens, UnreadableRecordsNameTheirFault) {
  struct Case {
    std::string text;
    std::string error;
  };
  // The first record lacks four members, yet the error names `access_token`, because the check
  // goes by the order of the reader's table and not by the order in the text.
  const Case cases[] = {
      {R"({"email":"e"})", "missing field `access_token`"},
      {R"({"access_token":"a","refresh_token":"r","expires_at":1,"email":"e"})", "missing field `scope`"},
      {R"({"access_token":"a","refresh_token":"r","email":"e","scope":"s"})", "missing field `expires_at`"},
      {R"({"scope":"s","access_token":"a","email":"e","expires_at":1})", "missing field `refresh_token`"},
      {R"({"access_token":"a","access_token":"a","refresh_token":"r","expires_at":1,"email":"e","scope":"s"})",
       "duplicate field `access_token`"},
      {R"({"access_token":"a","refresh_token":"r","expires_at":1.5,"email":"e","scope":"s"})",
       "invalid type: floating point `1.5`, expected u64"},
      {R"({"access_token":"a","refresh_token":"r","expires_at":-1,"email":"e","scope":"s"})",
       "invalid value: integer `-1`, expected u64"},
      {R"({"access_token":"a","refresh_token":"r","expires_at":1,"email":null,"scope":"s"})",
       "invalid type: null, expected a string"},
  };
  for (const auto& c : cases) {
    auto r = read_stored_tokens(c.text);
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error(), c.error) << c.text;
  }
  // The text is a complete record up to the added letter. Only the start of the message is
  // compared, so whatever follows those words is left open.
  auto trailing = read_stored_tokens(write_stored_tokens(record) + "x");
  ASSERT_FALSE(trailing.ok());
  EXPECT_EQ(trailing.error().rfind("trailing characters", 0), 0u) << trailing.error();
}

}  // namespace
}  // namespace sanvelora::google
