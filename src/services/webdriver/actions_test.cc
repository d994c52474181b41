/*
 * Feeds hand-built Perform Actions bodies to read_actions and checks both outcomes. One well
 * formed request is followed value by value into its ticks and their duration; a table of bodies
 * with one fault each is matched against the error code that fault must give. No browser is
 * involved, since reading the actions is a pure step from JSON to structs.
 */
#include "services/webdriver/actions.hh"

#include <gtest/gtest.h>

namespace sanvelora::webdriver {
namespace {

using Json = nlohmann::json;

// Builds one input source of a request. A null `parameters` leaves the key out altogether, so the
// default stands for a source that sends no parameters, not for one that sends null.
Json source(const char* type, const char* id, Json actions, Json parameters = nullptr) {
  Json s{{"type", type}, {"id", id}, {"actions", std::move(actions)}};
  if (!parameters.is_null()) s["parameters"] = std::move(parameters);
  return s;
}

TEST(Actions, TickNHoldsEverySourcesNthActionAndLastsAsLongAsItsLongest) {
  // The sources have 2, 3 and 1 actions, so the ticks must shrink as sources run out: tick 0 takes
  // keyDown, pointerMove and scroll, tick 1 the key's pause and pointerDown, tick 2 pointerUp
  // alone.
  const Json body{{"actions",
                   {source("key", "k", {{{"type", "keyDown"}, {"value", "\xee\x80\x88"}}, {{"type", "pause"}}}),
                    source("pointer", "p",
                           {{{"type", "pointerMove"},
                             {"x", 5},
                             {"y", 6.5},
                             {"duration", 120},
                             {"origin", {{"element-6066-11e4-a52e-4f735466cecf", "d.1"}}}},
                            {{"type", "pointerDown"}, {"button", 0}},
                            {{"type", "pointerUp"}, {"button", 0}}},
                           {{"pointerType", "mouse"}}),
                    source("wheel", "w", {{{"type", "scroll"}, {"x", 0}, {"y", 0}, {"deltaX", 0}, {"deltaY", -40}}})}}};
  auto read = read_actions(body);
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(read.value().sources.size(), 3u);
  EXPECT_EQ(read.value().sources[2], (std::pair<std::string, SourceType>{"w", SourceType::Wheel}));
  const std::vector<Tick>& ticks = read.value().ticks;
  ASSERT_EQ(ticks.size(), 3u);
  // Actions stand in a tick in the order of the request's sources: 0 is the key, 1 the pointer, 2
  // the wheel. The size is asserted first because the lines below index without a bounds check.
  ASSERT_EQ(ticks[0].size(), 3u);
  EXPECT_EQ(ticks[0][0].type, ActionType::KeyDown);
  EXPECT_EQ(ticks[0][0].key, "\xee\x80\x88");
  EXPECT_EQ(ticks[0][1].origin.kind, Origin::Kind::Element);
  EXPECT_EQ(ticks[0][1].origin.element, "d.1");
  EXPECT_EQ(ticks[0][1].y, 6.5);
  EXPECT_EQ(ticks[0][2].delta_y, -40);
  // Of these three actions only the move gives a duration, so the 120 comes from it.
  EXPECT_EQ(tick_duration(ticks[0]), 120);
  EXPECT_EQ(ticks[1].size(), 2u);
  EXPECT_EQ(ticks[2].size(), 1u);
  EXPECT_EQ(ticks[2][0].type, ActionType::PointerUp);
}

TEST(Actions, WhatIsNotWellFormedIsRefused) {
  struct Case {
    const char* why;
    Json body;
    const char* error;
  };
  // The faults in a source's own fields (type, id, pointerType) come with an empty action list, so
  // the refusal can't be due to an action.
  const Case cases[] = {
      {"no actions", Json::object(), code::invalid_argument},
      {"an unknown source type", Json{{"actions", {source("touchpad", "t", Json::array())}}}, code::invalid_argument},
      {"no id", Json{{"actions", {Json{{"type", "key"}, {"actions", Json::array()}}}}}, code::invalid_argument},
      {"a key action without a value", Json{{"actions", {source("key", "k", {{{"type", "keyDown"}}})}}},
       code::invalid_argument},
      {"a pointer action on a key source",
       Json{{"actions", {source("key", "k", {{{"type", "pointerDown"}, {"button", 0}}})}}}, code::invalid_argument},
      {"a negative button", Json{{"actions", {source("pointer", "p", {{{"type", "pointerDown"}, {"button", -1}}})}}},
       code::invalid_argument},
      {"a move without y", Json{{"actions", {source("pointer", "p", {{{"type", "pointerMove"}, {"x", 1}}})}}},
       code::invalid_argument},
      {"a scroll from the pointer",
       Json{
           {"actions",
            {source("wheel", "w",
                    {{{"type", "scroll"}, {"x", 0}, {"y", 0}, {"deltaX", 0}, {"deltaY", 1}, {"origin", "pointer"}}})}}},
       code::invalid_argument},
      {"a negative pause", Json{{"actions", {source("none", "n", {{{"type", "pause"}, {"duration", -1}}})}}},
       code::invalid_argument},
      {"a touch pointer", Json{{"actions", {source("pointer", "p", Json::array(), {{"pointerType", "touch"}})}}},
       code::unsupported_operation},
  };
  for (const auto& c : cases) {
    auto read = read_actions(c.body);
    ASSERT_FALSE(read) << c.why;
    EXPECT_EQ(read.error().code, c.error) << c.why;
  }
}

}  // namespace
}  // namespace sanvelora::webdriver
