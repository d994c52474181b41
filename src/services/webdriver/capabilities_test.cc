/*
 * Runs match_capabilities on whole New Session bodies against one fixed identity. The tests follow
 * the three possible outcomes: a match, whose settings and answered capabilities are compared; a
 * well formed request that this server can't meet, which is "session not created"; and a malformed
 * one, which is "invalid argument". The tables put the two kinds of refusal side by side, since a
 * client tells them apart by the error code.
 */
#include "services/webdriver/capabilities.hh"

#include <gtest/gtest.h>

namespace sanvelora::webdriver {
namespace {

using Json = nlohmann::json;

// Only the version is given; the platform keeps its default "linux", which is why asking for
// "windows" below fails.
const ServerIdentity identity{"1.13.0"};

// A null set is left out of the body, while an empty array is sent as it is. That difference lets
// the malformed cases below send an empty `firstMatch` and the others none.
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
  // The request names no timeouts, so these are the defaults, answered to the client all the same.
  EXPECT_EQ(m.value().answer["timeouts"]["implicit"], 0);
  EXPECT_EQ(m.value().answer["timeouts"]["script"], 30'000);
}

TEST(Capabilities, TakeTheFirstEntryThatMatchesAndItsTimeouts) {
  // The "firefox" entry fails to match and is passed over without ending the request; the second
  // fits, and its unknown "vendor:x" does no harm. The null script timeout comes from alwaysMatch
  // and must survive the merge as a timeout without a value, not fall back to 30000.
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
  // Each value is of the right kind, so validation lets it pass and only the matching refuses it.
  const Case cases[] = {
      {"another browser", Json{{"browserName", "chrome"}}},
      {"another version", Json{{"browserVersion", "0.1"}}},
      {"another platform", Json{{"platformName", "windows"}}},
      {"a proxy", Json{{"proxy", {{"proxyType", "manual"}}}}},
      {"the eager page load strategy", Json{{"pageLoadStrategy", "eager"}}},
      {"strict file interactability", Json{{"strictFileInteractability", true}}},
  };
  for (const auto& c : cases) {
    auto m = match_capabilities(request(c.always), identity);
    ASSERT_FALSE(m) << c.why;
    EXPECT_EQ(m.error().code, code::session_not_created) << c.why;
  }
  auto named = match_capabilities(request(Json{{"browserName", "chrome"}}), identity);
  // The message has to name the browser that is served, so that the user can see what to ask for.
  EXPECT_NE(named.error().message.find("sanvelora"), std::string::npos) << named.error().message;
}

TEST(Capabilities, AMalformedRequestIsInvalidArgument) {
  struct Case {
    const char* why;
    Json body;
  };
  // Several of these sit close to a valid request: the name in both sets has equal values and
  // still clashes, and "DISMISS" differs from a valid action only in its capitals.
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
      {"a name that is no W3C capability", request(Json{{"platform", "LINUX"}})},
      {"another one, in firstMatch", request(nullptr, Json::array({Json{{"chromeOptions", Json::object()}}}))},
      {"a prompt action in capitals", request(Json{{"unhandledPromptBehavior", "DISMISS"}})},
      {"a prompt behaviour of the wrong kind", request(Json{{"unhandledPromptBehavior", true}})},
      {"an unknown kind of prompt", request(Json{{"unhandledPromptBehavior", {{"popup", "accept"}}}})},
      {"webSocketUrl not true or false", request(Json{{"webSocketUrl", "yes"}})},
  };
  for (const auto& c : cases) {
    auto m = match_capabilities(c.body, identity);
    ASSERT_FALSE(m) << c.why;
    EXPECT_EQ(m.error().code, code::invalid_argument) << c.why;
  }
}

TEST(Capabilities, ThePageLoadStrategyAndPromptBehaviourAskedForAreTheSessions) {
  struct Case {
    Json always;
    PageLoadStrategy strategy;
    const char* strategy_answer;
    Json prompts_answer;
    PromptAction alert;
    PromptAction before_unload;
  };
  // The first and third cases answer the same "dismiss and notify" but differ for before-unload:
  // with nothing asked it is accepted, while the same text sent by the client dismisses it. In the
  // last case before-unload has no entry of its own and follows "default", without the notify
  // part.
  const Case cases[] = {
      {Json::object(), PageLoadStrategy::Normal, "normal", "dismiss and notify", PromptAction::DismissAndNotify,
       PromptAction::Accept},
      {Json{{"pageLoadStrategy", "normal"}, {"unhandledPromptBehavior", "accept"}}, PageLoadStrategy::Normal, "normal",
       "accept", PromptAction::Accept, PromptAction::Accept},
      {Json{{"pageLoadStrategy", "none"}, {"unhandledPromptBehavior", "dismiss and notify"}}, PageLoadStrategy::None,
       "none", "dismiss and notify", PromptAction::DismissAndNotify, PromptAction::Dismiss},
      {Json{{"unhandledPromptBehavior", "ignore"}}, PageLoadStrategy::Normal, "normal", "ignore", PromptAction::Ignore,
       PromptAction::Ignore},
      {Json{{"unhandledPromptBehavior", {{"default", "accept and notify"}, {"alert", "dismiss"}}}},
       PageLoadStrategy::Normal, "normal", Json{{"default", "accept and notify"}, {"alert", "dismiss"}},
       PromptAction::Dismiss, PromptAction::Accept},
  };
  for (const auto& c : cases) {
    auto m = match_capabilities(request(c.always), identity);
    ASSERT_TRUE(m) << c.always.dump() << ": " << m.error().message;
    EXPECT_EQ(m.value().page_load, c.strategy) << c.always.dump();
    EXPECT_EQ(m.value().answer["pageLoadStrategy"], c.strategy_answer) << c.always.dump();
    EXPECT_EQ(m.value().answer["unhandledPromptBehavior"], c.prompts_answer) << c.always.dump();
    EXPECT_EQ(m.value().prompts.for_kind(PromptKind::Alert), c.alert) << c.always.dump();
    EXPECT_EQ(m.value().prompts.for_kind(PromptKind::BeforeUnload), c.before_unload) << c.always.dump();
  }
}

TEST(Capabilities, ExtensionsAndTheWebSocketRequestAreLetThroughUnanswered) {
  // All three are accepted, but the answer is built from a fixed list of names and not copied from
  // the request, so the two the server does nothing with must not come back.
  auto m = match_capabilities(
      request(Json{{"browserName", "sanvelora"}, {"webSocketUrl", true}, {"wdio:enforceWebDriverClassic", false}}),
      identity);
  ASSERT_TRUE(m) << m.error().message;
  EXPECT_FALSE(m.value().answer.contains("webSocketUrl"));
  EXPECT_FALSE(m.value().answer.contains("wdio:enforceWebDriverClassic"));
}

}  // namespace
}  // namespace sanvelora::webdriver
