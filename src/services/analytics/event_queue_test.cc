/*
 * Checks, on a single thread, the order in which events leave the queue and what is lost when it
 * overflows.
 */
#include "services/analytics/event_queue.hh"

#include <gtest/gtest.h>

namespace sanvelora::analytics {
namespace {

// The number in the name lets a test read the order back.
AnalyticsEvent named(int i) { return {"e" + std::to_string(i), nlohmann::json::object(), ""}; }

std::vector<std::string> names(const std::vector<AnalyticsEvent>& events) {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(e.name);
  return out;
}

TEST(AnalyticsEventQueue, HandsOutTheOldestEventsFirstInBatches) {
  EventQueue queue(10);
  for (int i = 0; i < 5; ++i) queue.push(named(i));
  EXPECT_EQ(names(queue.take(2)), (std::vector<std::string>{"e0", "e1"}));
  EXPECT_EQ(names(queue.take(10)), (std::vector<std::string>{"e2", "e3", "e4"}));
  EXPECT_TRUE(queue.take(10).empty());
  EXPECT_EQ(queue.size(), 0u);
}

TEST(AnalyticsEventQueue, WhenFullTheOldestEventMakesRoom) {
  // Seven events meet room for three: e0 to e3 are dropped, which gives the count of 4, and e4 to
  // e6 stay.
  EventQueue queue(3);
  for (int i = 0; i < 7; ++i) queue.push(named(i));
  EXPECT_EQ(queue.size(), 3u);
  EXPECT_EQ(queue.dropped(), 4u);
  EXPECT_EQ(names(queue.take(10)), (std::vector<std::string>{"e4", "e5", "e6"}));
}

}  // namespace
}  // namespace sanvelora::analytics
