/*
 * Checks the choice of zone in two ways. A table drives the pure rule with invented TZ values and
 * link targets against a small fixed set of zones, so those results don't depend on the machine. A
 * second test goes through the real environment and database, and puts TZ back afterwards because
 * the variable belongs to the whole process.
 */
#include "google/system_time_zone.hh"

#include <gtest/gtest.h>

#include <set>

namespace sanvelora::google {
namespace {

// A plain function, since the rule takes a function pointer and a lambda with captures would not
// convert to one.
bool known_zone(const std::string& name) {
  static const std::set<std::string> zones = {"UTC", "Europe/Tirane", "America/Argentina/Buenos_Aires", "Etc/GMT+1"};
  return zones.count(name) > 0;
}

TEST(SystemTimeZone, TakesTzThenTheLocaltimeLinkThenUtc) {
  using Text = std::optional<std::string_view>;
  struct Case {
    Text tz;
    Text link;
    const char* zone;
  };
  const Case cases[] = {
      {"Europe/Tirane", "/usr/share/zoneinfo/America/Argentina/Buenos_Aires", "Europe/Tirane"},
      {":Europe/Tirane", std::nullopt, "Europe/Tirane"},
      {"/usr/share/zoneinfo/Etc/GMT+1", std::nullopt, "Etc/GMT+1"},
      {"UTC", "/usr/share/zoneinfo/Europe/Tirane", "UTC"},
      // TZ set but naming no zone of the database: the link decides.
      {"CET-1CEST,M3.5.0,M10.5.0/3", "/usr/share/zoneinfo/Europe/Tirane", "Europe/Tirane"},
      {"Mars/Olympus", "../usr/share/zoneinfo/America/Argentina/Buenos_Aires", "America/Argentina/Buenos_Aires"},
      {"", "/usr/share/zoneinfo/posix/Europe/Tirane", "Europe/Tirane"},
      {"../../etc/passwd", std::nullopt, "UTC"},
      {"Europe//Tirane", std::nullopt, "UTC"},
      {std::nullopt, "/usr/share/zoneinfo/Europe/Tirane", "Europe/Tirane"},
      {std::nullopt, "/etc/myzoneinfo/Europe/Tirane", "UTC"},
      {std::nullopt, "/usr/share/zoneinfo/Mars/Olympus", "UTC"},
      {std::nullopt, std::nullopt, "UTC"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(time_zone_from(c.tz, c.link, known_zone), c.zone)
        << (c.tz ? *c.tz : "<unset>") << " / " << (c.link ? *c.link : "<no link>");
  }
}

TEST(SystemTimeZone, ReadsTheRunningSystemsZone) {
  const char* before = std::getenv("TZ");
  // Copied before the first setenv, which may invalidate the text getenv returned. From there on
  // the old pointer only tells whether the variable was set.
  const std::string saved = before ? before : "";
  setenv("TZ", "Europe/Tirane", 1);
  EXPECT_EQ(system_time_zone(), "Europe/Tirane");  // the database is installed on every build machine
  setenv("TZ", "No/Such_Zone", 1);
  // With an unknown TZ the answer comes from the machine's own localtime link or the final
  // default, so no particular name can be expected.
  EXPECT_FALSE(system_time_zone().empty());
  if (before) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
}

}  // namespace
}  // namespace sanvelora::google
