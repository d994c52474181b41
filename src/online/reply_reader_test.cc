/*
 * Exercises the strict reading of reply bodies from the outside. Each test hands a literal body to
 * read_body, then checks either the failure text or what the record and value readers make of the
 * resulting tree. Syntax failures are expected from read_body itself, while values of the wrong
 * type parse and fail only in the reader applied afterwards.
 */
#include "online/reply_reader.hh"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace sanvelora::online::reply {
namespace {

TEST(ReplyReader, WhiteSpaceMayStandBeforeAndAfterTheValue) {
  for (const std::string body : {"{}", "{}\n", " \t\r\n{ } \r\n\t ", "\n[1 , 2]\n"}) {
    auto read = read_body(body);
    EXPECT_TRUE(read.ok()) << testing::PrintToString(body) << ": " << (read.ok() ? "" : read.error());
  }
}

TEST(ReplyReader, AnythingElseAfterTheValueFails) {
  // The bodies holding a NUL are built with an explicit length, since a plain literal would end at
  // the NUL. The length 41 is 15 bytes for the first object, 1 for the NUL and 25 for the second
  // object.
  const std::vector<std::string> bodies = {
      R"({"status":"OK"}{"status":"OK"})",
      R"({"status":"OK"} x)",
      "{\"status\":\"OK\"}\n}",
      R"({"status":"OK"} 1)",
      R"({"status":"OK"},)",
      "\"OK\" \"OK\"",
      std::string("{}\0", 3),
      std::string("{\"status\":\"OK\"}\0{\"status\":\"ZERO_RESULTS\"}", 41),
      std::string("12\0x", 4),
  };
  for (const auto& body : bodies) {
    auto read = read_body(body);
    ASSERT_FALSE(read.ok()) << testing::PrintToString(body);
    // rfind with position 0 can match only at the start, so this is a prefix test; the line and
    // column differ from body to body.
    EXPECT_EQ(read.error().rfind("trailing characters at line ", 0), 0u) << read.error();
  }
  auto second_line = read_body("{}\n  x");
  ASSERT_FALSE(second_line.ok());
  EXPECT_EQ(second_line.error(), "trailing characters at line 2 column 3");
}

TEST(ReplyReader, MalformedBodiesFailWithASyntaxError) {
  const std::vector<std::string> bodies = {
      "",                        // nothing at all
      "  \n ",                   // white space only
      R"({"status":"OK")",       // cut short
      R"({"status":"OK",})",     // trailing comma inside
      R"({status:"OK"})",        // unquoted name
      "{\"status\":\"O\xC3\"}",  // ill-formed UTF-8 in a string
      R"({"status":"\ud800"})",  // lone surrogate escape
      R"({"lat":1e400})",        // beyond a 64-bit float
      "\xEF\xBB\xBF{}",          // byte-order mark
      "{\"a\":\"tab\there\"}",   // raw control character in a string
      "// note\n{}",             // comments are not JSON
  };
  for (const auto& body : bodies) {
    auto read = read_body(body);
    ASSERT_FALSE(read.ok()) << testing::PrintToString(body);
    EXPECT_FALSE(read.error().empty());
    // nlohmann::json starts its exception texts with this tag; the reader's reasons must not carry
    // it.
    EXPECT_EQ(read.error().find("[json.exception"), std::string::npos) << read.error();
  }
}

TEST(ReplyReader, KeepsDuplicateMembersInWrittenOrder) {
  auto read = read_body(R"({"b":1,"a":2,"b":3})");
  ASSERT_TRUE(read.ok()) << read.error();
  const auto& members = read.value().members;
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].first, "b");
  EXPECT_EQ(members[1].first, "a");
  EXPECT_EQ(members[2].first, "b");
  EXPECT_EQ(members[2].second.scalar, 3);
}

// One stack frame per level, in parsing or in destroying the tree, would overflow at a million
// levels. The record lists only status, so debug and results are skipped by read_record.
TEST(ReplyReader, DeeplyNestedSkippedValuesReadWithoutExhaustingTheStack) {
  constexpr int depth = 1'000'000;
  std::string body = R"({"status":"OK","debug":)";
  body.append(depth, '[');
  body += R"({"x":1})";
  body.append(depth, ']');
  body += R"(,"results":[]})";
  auto tree = read_body(body);
  ASSERT_TRUE(tree.ok()) << tree.error();
  std::string status;
  // into keeps a reference to status, so status has to outlive the read_record call.
  auto read = read_record(tree.value(), "Reply", {{"status", true, into(status, read_text)}});
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(status, "OK");
}

TEST(ReplyReader, UnsignedIntegersAreOnlyPlainDigits) {
  struct Case {
    const char* json;
    bool reads;
    std::uint64_t value;
  };
  // 18446744073709551615 is 2^64-1, the largest value that fits; the next case is one more and
  // must fail, not wrap to 0.
  const Case cases[] = {
      {"5", true, 5},
      {"0", true, 0},
      {"18446744073709551615", true, 18446744073709551615u},
      {"18446744073709551616", false, 0},
      {"5.0", false, 0},
      {"5e0", false, 0},
      {"-5", false, 0},
      {"\"5\"", false, 0},
      {"null", false, 0},
  };
  for (const auto& c : cases) {
    auto tree = read_body(c.json);
    // Every case is valid JSON, so a refusal can come only from read_u64.
    ASSERT_TRUE(tree.ok()) << c.json;
    auto read = read_u64(tree.value());
    EXPECT_EQ(read.ok(), c.reads) << c.json;
    if (read.ok()) {
      EXPECT_EQ(read.value(), c.value) << c.json;
    } else {
      EXPECT_NE(read.error().find("expected u64"), std::string::npos) << read.error();
    }
  }
}

TEST(ReplyReader, OptionalTextTakesNullAsNone) {
  // An empty string is a present text and must stay distinct from null, which gives nullopt.
  for (const auto& [json, expected] : std::vector<std::pair<std::string, std::optional<std::string>>>{
           {"null", std::nullopt}, {"\"\"", ""}, {"\"x\"", "x"}}) {
    auto read = read_optional_text(read_body(json).value());
    ASSERT_TRUE(read.ok()) << json;
    EXPECT_EQ(read.value(), expected) << json;
  }
  EXPECT_FALSE(read_optional_text(read_body("1").value()).ok());
}

TEST(ReplyReader, DescribesValuesLikeTheArgumentDecoder) {
  // The large integer lies above the signed 64-bit range, so it shows that unsigned values are not
  // printed as negative. The quote inside the string must come out escaped.
  auto read = read_body(R"([null, true, -3, 18446744073709551615, 1.5, "x\"y", [], {}])");
  ASSERT_TRUE(read.ok()) << read.error();
  std::vector<std::string> described;
  for (const auto& item : read.value().items) described.push_back(describe(item));
  EXPECT_EQ(described,
            (std::vector<std::string>{"null", "boolean `true`", "integer `-3`", "integer `18446744073709551615`",
                                      "floating point `1.5`", "string \"x\\\"y\"", "sequence", "map"}));
}

}  // namespace
}  // namespace sanvelora::online::reply
