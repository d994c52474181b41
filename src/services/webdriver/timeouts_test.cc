/*
 * Checks which timeouts objects are accepted and what they change. The tests start from a default
 * Timeouts, so a member that isn't given must come back with its default value.
 */
#include "services/webdriver/timeouts.hh"

#include <gtest/gtest.h>

namespace sanvelora::webdriver {
namespace {

using Json = nlohmann::json;

// The unknown member has a string value, which would be refused if it were read as a duration;
// success shows that its value isn't looked at.
TEST(Timeouts, ChangeOnlyTheMembersGiven) {
  auto t = apply_timeouts(Json{{"implicit", 250}, {"somethingElse", "ignored"}}, Timeouts{});
  ASSERT_TRUE(t) << t.error().message;
  EXPECT_EQ(t.value().implicit, 250);
  EXPECT_EQ(t.value().script, 30'000);
  EXPECT_EQ(t.value().page_load, 300'000);
  EXPECT_EQ(timeouts_json(t.value()), (Json{{"script", 30'000}, {"pageLoad", 300'000}, {"implicit", 250}}));
}

// Null means no limit for a script and must survive the way back to JSON as null, not as 0 or a
// missing member.
TEST(Timeouts, OnlyTheScriptTimeoutMayBeNull) {
  auto none = apply_timeouts(Json{{"script", nullptr}}, Timeouts{});
  ASSERT_TRUE(none);
  EXPECT_FALSE(none.value().script.has_value());
  EXPECT_TRUE(timeouts_json(none.value())["script"].is_null());
  EXPECT_FALSE(apply_timeouts(Json{{"implicit", nullptr}}, Timeouts{}));
  EXPECT_FALSE(apply_timeouts(Json{{"pageLoad", nullptr}}, Timeouts{}));
}

// The limit is tested from both sides, 2^53 - 1 and 2^53. `true` and "100" check that nothing is
// converted to a number.
TEST(Timeouts, AcceptWholeNumbersFromZeroToTheLargestSafeInteger) {
  const std::int64_t largest = (std::int64_t{1} << 53) - 1;
  struct Case {
    Json value;
    bool ok;
  };
  const Case cases[] = {
      {0, true},      {largest, true}, {1000.0, true},         {-1, false}, {1.5, false}, {largest + 1, false},
      {"100", false}, {true, false},   {Json::array(), false},
  };
  for (const auto& c : cases) {
    auto t = apply_timeouts(Json{{"pageLoad", c.value}}, Timeouts{});
    EXPECT_EQ(t.ok(), c.ok) << c.value.dump();
    if (!t.ok()) {
      EXPECT_EQ(t.error().code, code::invalid_argument);
    }
  }
}

// An array is refused before its members are looked at.
TEST(Timeouts, MustBeAnObject) {
  auto t = apply_timeouts(Json::array({1}), Timeouts{});
  ASSERT_FALSE(t);
  EXPECT_EQ(t.error().code, code::invalid_argument);
}

}  // namespace
}  // namespace sanvelora::webdriver
