#include "services/webdriver/capabilities.hh"

#include <gtest/gtest.h>

namespace sanvelora::webdriver {
namespace {

using Json = nlohmann::json;

const ServerIdentity identity{"1.13.0"};

Json request(Json always, Json first = nullptr) {
  Json caps = Json::object();
  if (!always.is_null()) caps["alwaysMatch"] = std::move(always);
  if (!first.is_null()) caps["firstMatch"] = std::move(first);
  return Json{{"capabilities", caps}};
}

TEST(Capabilities, AcceptWhatTheSeleniumClientSends) {
  auto m = match_capabilities(request(Json{{"browserName", "sanvelora"}}, Json::array({Json::object()})), identity);
  ASSERT_TRUE(m) << m.error().message;
  EXPECT_EQ(m.value().answer["browserName"], "sanvelora");
  EXPECT_EQ(m.value().answer["browserVersion"], "1.13.0");
  EXPECT_EQ(m.value().answer["timeouts"]["implicit"], 0);
  EXPECT_EQ(m.value().answer["timeouts"]["script"], 30'000);
}

TEST(Capabilities, TakeTheFirstEntryThatMatchesAndItsTimeouts) {
  auto m = match_capabilities(
      request(Json{{"timeouts", {{"script", nullptr}}}},
              Json::array({Json{{"browserName", "firefox"}}, Json{{"browserName", "sanvelora"}, {"vendor:x", 1}}})),
      identity);
  ASSERT_TRUE(m) << m.error().message;
  EXPECT_FALSE(m.value().timeouts.script.has_value());
  EXPECT_TRUE(m.value().answer["timeouts"]["script"].is_null());
}

TEST(Capabilities, ThatNoEntryMatchesIsSessionNotCreated) {
  struct Case {
    const char* why;
    Json always;
  };
  const Case cases[] = {
      {"another browser", Json{{"browserName", "chrome"}}},    {"another version", Json{{"browserVersion", "0.1"}}},
      {"another platform", Json{{"platformName", "windows"}}}, {"window rectangles", Json{{"setWindowRect", true}}},
      {"a proxy", Json{{"proxy", {{"proxyType", "manual"}}}}},
  };
  for (const auto& c : cases) {
    auto m = match_capabilities(request(c.always), identity);
    ASSERT_FALSE(m) << c.why;
    EXPECT_EQ(m.error().code, code::session_not_created) << c.why;
  }
  auto named = match_capabilities(request(Json{{"browserName", "chrome"}}), identity);
  EXPECT_NE(named.error().message.find("sanvelora"), std::string::npos) << named.error().message;
}

TEST(Capabilities, AMalformedRequestIsInvalidArgument) {
  struct Case {
    const char* why;
    Json body;
  };
  const Case cases[] = {
      {"body not an object", Json::array()},
      {"no capabilities", Json::object()},
      {"alwaysMatch not an object", Json{{"capabilities", {{"alwaysMatch", Json::array()}}}}},
      {"empty firstMatch", request(nullptr, Json::array())},
      {"firstMatch entry not an object", request(nullptr, Json::array({1}))},
      {"a name in both sets",
       request(Json{{"browserName", "sanvelora"}}, Json::array({Json{{"browserName", "sanvelora"}}}))},
      {"browserName not a string", request(Json{{"browserName", 1}})},
      {"unknown page load strategy", request(Json{{"pageLoadStrategy", "lazy"}})},
      {"bad timeouts", request(Json{{"timeouts", {{"implicit", -5}}}})},
  };
  for (const auto& c : cases) {
    auto m = match_capabilities(c.body, identity);
    ASSERT_FALSE(m) << c.why;
    EXPECT_EQ(m.error().code, code::invalid_argument) << c.why;
  }
}

}  // namespace
}  // namespace sanvelora::webdriver
