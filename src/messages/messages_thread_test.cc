/*
 * Checks the thread reader and writer through literal replies. Good replies are parsed and written
 * again, so one comparison covers both directions; bad ones must fail with the shared decode
 * prefix and the reason for that case.
 */
#include "messages/messages_thread.hh"

#include <gtest/gtest.h>

#include "online/reply_reader.hh"

namespace sanvelora::messages {
namespace {

TEST(MessagesThread, RepliesThatReadAreWrittenAgainWithOnlyTheirListedMembers) {
  struct Case {
    const char* reply;
    const char* written;
  };
  // The rows cover white space around the object, contact members that are missing, null or empty,
  // and extra members such as `thread_id`, `id` and `read`, which must vanish. In the last row the
  // first message arrives as created_at, body, sender and is written as sender, body, created_at.
  const Case cases[] = {
      {R"({"messages":[]})", R"({"contactName":null,"phone":null,"messages":[]})"},
      {" \r\n{\"phone\":null,\"contactName\":null,\"messages\":[]}\n\t ",
       R"({"contactName":null,"phone":null,"messages":[]})"},
      {R"({"contactName":"","phone":"069","messages":[],"thread_id":7})",
       R"({"contactName":"","phone":"069","messages":[]})"},
      {R"({"contactName":"Ana","messages":[{"created_at":"2026-01-02T10:00:00Z","body":"a\n b","sender":"clinic","id":1},)"
       R"({"sender":"tolmark","body":"Hello","created_at":"x","read":{"at":null}}]})",
       R"({"contactName":"Ana","phone":null,"messages":[{"sender":"clinic","body":"a\n b","created_at":"2026-01-02T10:00:00Z"},)"
       R"({"sender":"tolmark","body":"Hello","created_at":"x"}]})"},
  };
  for (const auto& c : cases) {
    auto thread = parse_messages_thread(c.reply);
    ASSERT_TRUE(thread.ok()) << c.reply << ": " << thread.error();
    EXPECT_EQ(messages_thread_json(thread.value()), c.written) << c.reply;
  }
}

TEST(MessagesThread, RepliesThatFailGiveTheDecodeTextWithItsReason) {
  struct Case {
    std::string reply;
    const char* reason;
  };
  // The rows go from an empty body through wrong types and duplicates to text after the object. A
  // duplicate fails even when both values are equal, as with `sender`. In the row with two
  // messages the first is good, yet the number 1 as the second one's sender fails the whole reply.
  const Case cases[] = {
      {"", "unexpected end of input"},
      {"{}", "missing field `messages`"},
      {R"({"messages":null})", "invalid type: null, expected a sequence"},
      {R"({"messages":{}})", "invalid type: map, expected a sequence"},
      {R"({"contactName":"a","contactName":"b","messages":[]})", "duplicate field `contactName`"},
      {R"({"messages":[],"messages":[]})", "duplicate field `messages`"},
      {R"({"messages":[{"sender":"tolmark","body":"x"}]})", "missing field `created_at`"},
      {R"({"messages":[{"sender":"a","body":"b","created_at":"c"},{"sender":1,"body":"b","created_at":"c"}]})",
       "invalid type: integer `1`, expected a string"},
      {R"({"messages":[{"sender":"a","sender":"a","body":"b","created_at":"c"}]})", "duplicate field `sender`"},
      {R"({"phone":5,"messages":[]})", "invalid type: integer `5`"},
      {R"({"messages":[]} x)", "trailing characters"},
      {R"([])", "expected struct MessagesThread"},
  };
  for (const auto& c : cases) {
    auto thread = parse_messages_thread(c.reply);
    ASSERT_FALSE(thread.ok()) << c.reply;
    // The prefix must stand at the very start, while the reason may appear anywhere after it, so
    // extra detail around the reason does not break the test.
    EXPECT_EQ(thread.error().rfind(online::reply_decode_failure, 0), 0u) << thread.error();
    EXPECT_NE(thread.error().find(c.reason), std::string::npos) << c.reply << " → " << thread.error();
  }
}

}  // namespace
}  // namespace sanvelora::messages
