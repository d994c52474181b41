#include "services/webdriver/print_options.hh"

#include <gtest/gtest.h>

namespace sanvelora::webdriver {
namespace {

using Json = nlohmann::json;

TEST(PrintOptions, DefaultsAreUsLetterWithOneCentimetreMarginsAndGivenOnesAreRead) {
  auto d = read_print_options(Json::object());
  ASSERT_TRUE(d);
  EXPECT_EQ(d.value().page_width_cm, 21.59);
  EXPECT_EQ(d.value().margin_left_cm, 1);
  EXPECT_FALSE(d.value().landscape);
  auto o = read_print_options(Json{{"orientation", "landscape"},
                                   {"scale", 0.5},
                                   {"background", true},
                                   {"page", {{"width", 21}, {"height", 29.7}}},
                                   {"margin", {{"top", 0}, {"left", 2.5}}},
                                   {"pageRanges", {1, "3-4", "6-"}}});
  ASSERT_TRUE(o) << o.error().message;
  EXPECT_TRUE(o.value().landscape);
  EXPECT_EQ(o.value().scale, 0.5);
  EXPECT_EQ(o.value().page_height_cm, 29.7);
  EXPECT_EQ(o.value().margin_top_cm, 0);
  EXPECT_EQ(o.value().margin_left_cm, 2.5);
  EXPECT_EQ(o.value().page_ranges, (std::vector<std::pair<int, int>>{{1, 1}, {3, 4}, {6, 0}}));
}

TEST(PrintOptions, ValuesOutOfRangeAreInvalidArguments) {
  const Json refused[] = {
      {{"orientation", "sideways"}},
      {{"scale", 3}},
      {{"scale", 0.05}},
      {{"background", "yes"}},
      {{"page", {{"width", 0.01}}}},
      {{"margin", {{"top", -1}}}},
      {{"margin", {{"left", 11}, {"right", 11}}}},
      {{"pageRanges", {"4-2"}}},
      {{"pageRanges", {"a"}}},
      {{"pageRanges", {0}}},
      {{"pageRanges", "1-2"}},
  };
  for (const auto& body : refused) {
    auto r = read_print_options(body);
    ASSERT_FALSE(r) << body.dump();
    EXPECT_EQ(r.error().code, code::invalid_argument) << body.dump();
  }
}

}  // namespace
}  // namespace sanvelora::webdriver
