/*
 * Runs the parser over a table of accepted and rejected values, without touching the environment.
 */
#include "lib/startup/automation_port.hh"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace sanvelora::startup {
namespace {

TEST(AutomationPort, ParsesOnlyAnOptionalPlusAndDigitsInRange) {
  struct Case {
    std::optional<std::string> value;
    std::uint16_t port;
  };
  // Leading zeros stay decimal, so "00080" is 80. Full-width digits fail at their first byte,
  // which is not ASCII.
  const Case cases[] = {
      {std::nullopt, 4445}, {"4446", 4446}, {"+4446", 4446},  {"65535", 65535},   {"0", 0},
      {"00080", 80},        {"", 4445},     {"+", 4445},      {"65536", 4445},    {"99999999999", 4445},
      {"-1", 4445},         {"-0", 4445},   {" 4446", 4445},  {"4446 ", 4445},    {"44a6", 4445},
      {"++4446", 4445},     {"0x10", 4445}, {"4446\n", 4445}, {"\xff\xfe", 4445}, {"４４４６", 4445},
  };
  for (const auto& c : cases) {
    std::optional<std::string_view> v;
    // The view points into the table's string, which outlives the call.
    if (c.value) v = *c.value;
    EXPECT_EQ(parse_automation_port(v), c.port) << (c.value ? "'" + *c.value + "'" : "unset");
  }
}

}  // namespace
}  // namespace sanvelora::startup
