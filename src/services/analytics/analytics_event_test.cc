/*
 * Checks event validation, batch layout and time formatting against fixed times, so that whole
 * results can be compared exactly. No queue, timer or network takes part.
 */
#include "services/analytics/analytics_event.hh"

#include <gtest/gtest.h>

namespace sanvelora::analytics {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;

const auto kNow = std::chrono::system_clock::time_point(milliseconds(1748779200123));  // 2025-06-01T12:00:00.123Z

TEST(AnalyticsEvent, KeepsTheNameThePropertiesAndTheTime) {
  auto event = event_from_args({{"name", "update_started"}, {"props", {{"version", "1.14.0"}, {"major", 0}}}}, kNow);
  ASSERT_TRUE(event.ok()) << event.error();
  EXPECT_EQ(event.value().name, "update_started");
  // The comparison covers types as well as values: the version must stay a text and major a
  // number.
  EXPECT_EQ(event.value().props, (json{{"version", "1.14.0"}, {"major", 0}}));
  EXPECT_EQ(event.value().timestamp, "2025-06-01T12:00:00.123Z");
}

TEST(AnalyticsEvent, MissingOrNullPropertiesAreAnEmptyRecord) {
  // An absent props and an explicit null must give the same empty object, so later code can rely
  // on props being an object.
  for (const json& args : {json{{"name", "app_started"}}, json{{"name", "app_started"}, {"props", nullptr}}}) {
    auto event = event_from_args(args, kNow);
    ASSERT_TRUE(event.ok()) << args.dump();
    EXPECT_EQ(event.value().props, json::object());
  }
}

TEST(AnalyticsEvent, RefusesArgumentsOfTheWrongShape) {
  struct Case {
    json args;
    std::string error;
  };
  // The cases follow the order of the checks in event_from_args: the arguments themselves, the
  // name, the shape of props, each property value, and last the size. Every case passes the checks
  // before the one it aims at, so the exact text shows which check refused it. The big value alone
  // fills the limit, before the name and the JSON punctuation are counted.
  for (const Case& c : {
           Case{json::array(), "analytics event arguments must be an object"},
           Case{json::object(), "analytics event name must be a non-empty text"},
           Case{{{"name", ""}}, "analytics event name must be a non-empty text"},
           Case{{{"name", 5}}, "analytics event name must be a non-empty text"},
           Case{{{"name", "x"}, {"props", "text"}}, "analytics event props must be an object of text or number values"},
           Case{{{"name", "x"}, {"props", {{"ok", true}}}}, "analytics event property ok must be a text or a number"},
           Case{{{"name", "x"}, {"props", {{"n", nullptr}}}}, "analytics event property n must be a text or a number"},
           Case{{{"name", "x"}, {"props", {{"deep", {{"a", 1}}}}}},
                "analytics event property deep must be a text or a number"},
           Case{{{"name", "x"}, {"props", {{"big", std::string(kMaxEventBytes, 'a')}}}},
                "analytics event is too large"},
       }) {
    auto event = event_from_args(c.args, kNow);
    // Cut to 80 characters so that the oversized case does not flood the failure message.
    ASSERT_FALSE(event.ok()) << c.args.dump().substr(0, 80);
    EXPECT_EQ(event.error(), c.error);
  }
}

TEST(AnalyticsEvent, TheBatchCarriesTheKeyAndEachEventsContext) {
  std::vector<AnalyticsEvent> events = {
      {"app_started", {{"deviceId", "d-1"}}, "2025-06-01T12:00:00.123Z"},
      {"screen_view", {{"name", "home"}}, "2025-06-01T12:00:01.000Z"},
  };
  // kNow ends in 123 ms and 123 + 9877 = 10000, so the sending time is exactly ten seconds after
  // 12:00:00. The events must keep their own earlier timestamps, while the version and session id
  // from the context are repeated in each of them.
  json body = batch_body({"EU01-0123456789", "1.13.0", "session-1"}, events, kNow + milliseconds(9877));
  EXPECT_EQ(body, (json{{"appKey", "EU01-0123456789"},
                        {"sentAt", "2025-06-01T12:00:10.000Z"},
                        {"events",
                         {{{"name", "app_started"},
                           {"props", {{"deviceId", "d-1"}}},
                           {"timestamp", "2025-06-01T12:00:00.123Z"},
                           {"appVersion", "1.13.0"},
                           {"sessionId", "session-1"}},
                          {{"name", "screen_view"},
                           {"props", {{"name", "home"}}},
                           {"timestamp", "2025-06-01T12:00:01.000Z"},
                           {"appVersion", "1.13.0"},
                           {"sessionId", "session-1"}}}}}));
}

TEST(AnalyticsEvent, TimesAreUtcWithMilliseconds) {
  EXPECT_EQ(iso_utc_millis(std::chrono::system_clock::time_point(milliseconds(0))), "1970-01-01T00:00:00.000Z");
  // A leap day in a century year, with 999 ms, so that a wrong leap-year rule or rounding up to
  // the next second would show.
  EXPECT_EQ(iso_utc_millis(std::chrono::system_clock::time_point(milliseconds(951782400999))),
            "2000-02-29T00:00:00.999Z");
}

}  // namespace
}  // namespace sanvelora::analytics
