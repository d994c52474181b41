/*
 * Pins down which bodies read_body accepts as one JSON value and how it reports the others. The
 * first tests settle the edges of the value: white space around it passes, while anything else
 * behind it fails with a line and column. Later ones cover malformed bodies, repeated members,
 * very deep nesting read through parse_geocode_api_response, and the wording that describe gives
 * to a value that was read.
 */
#include "google_maps/reply_reader.hh"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "google_maps/maps_records.hh"

namespace sanvelora::maps::reply {
namespace {

TEST(MapsReplyReader, WhiteSpaceMayStandBeforeAndAfterTheValue) {
  // Space, tab, carriage return and line feed are the whole of JSON's white space, and the bodies
  // use all four.
  for (const std::string body : {"{}", "{}\n", " \t\r\n{ } \r\n\t ", "\n[1 , 2]\n"}) {
    auto read = read_body(body);
    EXPECT_TRUE(read.ok()) << testing::PrintToString(body) << ": " << (read.ok() ? "" : read.error());
  }
}

TEST(MapsReplyReader, AnythingElseAfterTheValueFails) {
  // The bodies with a zero byte give their length, because a string built from the bare literal
  // would end at that byte and leave a valid value. For example, 15 characters, the zero byte and
  // 25 more make 41.
  const std::vector<std::string> bodies = {
      R"({"status":"OK"}{"status":"OK"})", R"({"status":"OK"} x)", "{\"status\":\"OK\"}\n}",
      R"({"status":"OK"} 1)", R"({"status":"OK"},)", "\"OK\" \"OK\"", std::string("{}\0", 3),
      std::string("{\"status\":\"OK\"}\0{\"status\":\"ZERO_RESULTS\"}", 41), std::string("12\0x", 4),
  };
  for (const auto& body : bodies) {
    auto read = read_body(body);
    ASSERT_FALSE(read.ok()) << testing::PrintToString(body);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix;
    // the position after it differs from body to body.
    EXPECT_EQ(read.error().rfind("trailing characters at line ", 0), 0u) << read.error();
  }
  auto second_line = read_body("{}\n  x");
  ASSERT_FALSE(second_line.ok());
  EXPECT_EQ(second_line.error(), "trailing characters at line 2 column 3");
}

TEST(MapsReplyReader, MalformedBodiesFailWithASyntaxError) {
  const std::vector<std::string> bodies = {
      "",                         // nothing at all
      "  \n ",                    // white space only
      R"({"status":"OK")",        // cut short
      R"({"status":"OK",})",      // trailing comma inside
      R"({status:"OK"})",         // unquoted name
      "{\"status\":\"O\xC3\"}",   // ill-formed UTF-8 in a string
      R"({"status":"\ud800"})",   // lone surrogate escape
      R"({"lat":1e400})",         // beyond a 64-bit float
      "\xEF\xBB\xBF{}",           // byte-order mark
      "{\"a\":\"tab\there\"}",    // raw control character in a string
      "// note\n{}",              // comments are not JSON
  };
  for (const auto& body : bodies) {
    auto read = read_body(body);
    ASSERT_FALSE(read.ok()) << testing::PrintToString(body);
    EXPECT_FALSE(read.error().empty());
    // The JSON library begins its exception texts with this tag, which must not reach the caller's
    // message.
    EXPECT_EQ(read.error().find("[json.exception"), std::string::npos) << read.error();
  }
}

TEST(MapsReplyReader, KeepsDuplicateMembersInWrittenOrder) {
  auto read = read_body(R"({"b":1,"a":2,"b":3})");
  ASSERT_TRUE(read.ok()) << read.error();
  const auto& members = read.value().members;
  // Three members show that the second "b" neither replaced the first nor was dropped. A map keyed
  // by name would hold two and lose the written order.
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].first, "b");
  EXPECT_EQ(members[1].first, "a");
  EXPECT_EQ(members[2].first, "b");
  EXPECT_EQ(members[2].second.scalar, 3);
}

TEST(MapsReplyReader, DeeplyNestedSkippedValuesReadWithoutExhaustingTheStack) {
  // At a million levels, a reader that calls itself once per level would overflow an ordinary
  // thread stack, both while reading and while destroying a nested value.
  constexpr int depth = 1'000'000;
  std::string body = R"({"status":"OK","debug":)";
  body.append(depth, '[');
  body += R"({"x":1})";
  body.append(depth, ']');
  // A member after the deep value makes the reader find its way back to the outer object before it
  // can finish.
  body += R"(,"results":[]})";
  auto read = parse_geocode_api_response(body);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value().status, "OK");
}

TEST(MapsReplyReader, DescribesValuesLikeTheArgumentDecoder) {
  // 18446744073709551615 is 2^64 - 1, which no signed 64-bit integer holds, so it must stay an
  // unsigned integer and not turn into a rounded floating-point number.
  auto read = read_body(R"([null, true, -3, 18446744073709551615, 1.5, "x\"y", [], {}])");
  ASSERT_TRUE(read.ok()) << read.error();
  std::vector<std::string> described;
  for (const auto& item : read.value().items) described.push_back(describe(item));
  // Scalars are described with their value, arrays and objects by kind alone. The quote inside the
  // string is escaped again in the description.
  EXPECT_EQ(described, (std::vector<std::string>{"null", "boolean `true`", "integer `-3`",
                                                 "integer `18446744073709551615`", "floating point `1.5`",
                                                 "string \"x\\\"y\"", "sequence", "map"}));
}

}  // namespace
}  // namespace sanvelora::maps::reply
