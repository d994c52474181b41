/*
 * Tests the parser and the region lookup, each through its public function, for both the accepted
 * and the refused case.
 */
#include "services/analytics/app_key.hh"

#include <gtest/gtest.h>

namespace sanvelora::analytics {
namespace {

TEST(AnalyticsAppKey, AKeyOfTheRightFormNamesItsRegion) {
  auto key = parse_app_key("EU01-0123456789");
  // ASSERT, not EXPECT: value() below needs a key that was parsed.
  ASSERT_TRUE(key.ok()) << key.error();
  EXPECT_EQ(key.value().text, "EU01-0123456789");
  EXPECT_EQ(key.value().region, "EU");
  auto collector = collector_for_region("EU");
  ASSERT_TRUE(collector.ok());
  EXPECT_TRUE(collector.value().starts_with("https://")) << collector.value();
}

TEST(AnalyticsAppKey, RejectsKeysOfAnyOtherForm) {
  // The last key has a leading space and one digit fewer, so its length is the right 15 and its
  // first character fails it.
  for (const char* text : {"", "EU01-012345678", "EU01-01234567890", "eu01-0123456789", "EU1A-0123456789",
                           "EU01_0123456789", "EU01-01234x6789", "E001-0123456789", " EU01-012345678"}) {
    EXPECT_FALSE(parse_app_key(text).ok()) << '"' << text << '"';
  }
}

TEST(AnalyticsAppKey, AnUnknownRegionHasNoCollector) {
  auto collector = collector_for_region("ZZ");
  ASSERT_FALSE(collector.ok());
  EXPECT_EQ(collector.error(), "the analytics key names an unknown region: ZZ");
}

}  // namespace
}  // namespace sanvelora::analytics
