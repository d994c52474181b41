/*
 * Checks match_route through two tables of requests: one that must give a command with its path
 * values, and one that must give a particular kind of error. Each row is independent, since the
 * function keeps nothing between calls. The failure messages carry the path, to tell which row
 * broke.
 */
#include "services/webdriver/routes.hh"

#include <gtest/gtest.h>

namespace sanvelora::webdriver {
namespace {

// An empty string in a row means that the value must stay unset, so the test also catches an id
// that lands in the wrong field.
TEST(Routes, MatchCommandsAndTakeTheValuesOfThePath) {
  struct Case {
    const char* method;
    const char* path;
    Command command;
    const char* session;
    const char* element;
    const char* name;
  };
  // Beyond plain matches, the rows cover paths shared by two methods (window, alert/text), a
  // trailing slash, "active" in the place of an element id, an escape that decodes to a space, and
  // both log paths.
  const Case cases[] = {
      {"GET", "/status", Command::Status, "", "", ""},
      {"POST", "/session", Command::NewSession, "", "", ""},
      {"DELETE", "/session/s1", Command::DeleteSession, "s1", "", ""},
      {"GET", "/session/s1/window", Command::GetWindowHandle, "s1", "", ""},
      {"POST", "/session/s1/window", Command::SwitchToWindow, "s1", "", ""},
      {"GET", "/session/s1/window/", Command::GetWindowHandle, "s1", "", ""},
      {"GET", "/session/s1/element/active", Command::GetActiveElement, "s1", "", ""},
      {"POST", "/session/s1/element/e1/click", Command::ElementClick, "s1", "e1", ""},
      {"POST", "/session/s1/element/e1/elements", Command::FindElementsFromElement, "s1", "e1", ""},
      {"GET", "/session/s1/element/e1/attribute/data-x", Command::GetElementAttribute, "s1", "e1", "data-x"},
      {"GET", "/session/s1/element/e1/css/background-color", Command::GetElementCss, "s1", "e1", "background-color"},
      {"GET", "/session/s1/element/a%20b.1/text", Command::GetElementText, "s1", "a b.1", ""},
      {"POST", "/session/s1/execute/async", Command::ExecuteAsyncScript, "s1", "", ""},
      {"POST", "/session/s1/se/log", Command::GetLog, "s1", "", ""},
      {"GET", "/session/s1/log", Command::GetLog, "s1", "", ""},
      {"GET", "/session/s1/alert/text", Command::GetAlertText, "s1", "", ""},
      {"POST", "/session/s1/alert/text", Command::SendAlertText, "s1", "", ""},
  };
  for (const auto& c : cases) {
    auto found = match_route(c.method, c.path);
    // ASSERT ends the test here, because the checks below dereference the optional.
    ASSERT_TRUE(found.match) << c.method << " " << c.path;
    EXPECT_EQ(found.match->command, c.command) << c.path;
    EXPECT_EQ(found.match->session_id, c.session) << c.path;
    EXPECT_EQ(found.match->element_id, c.element) << c.path;
    EXPECT_EQ(found.match->name, c.name) << c.path;
  }
}

TEST(Routes, TellAnUnknownPathFromAKnownPathWithTheWrongMethod) {
  struct Case {
    const char* method;
    const char* path;
    RouteError::Kind kind;
  };
  // The "/text/more" path has six segments, as many as the attribute, property and css rows, so
  // the fixed word in fifth place is what rules it out. The "%zz" and "%2" rows fail in decoding,
  // before the table is searched, and the empty path fails before that.
  const Case cases[] = {
      {"GET", "/session", RouteError::Kind::UnknownMethod},
      {"PUT", "/status", RouteError::Kind::UnknownMethod},
      {"POST", "/session/s1/element/e1/text", RouteError::Kind::UnknownMethod},
      {"GET", "/nothing", RouteError::Kind::UnknownCommand},
      {"GET", "/session/s1/element/e1/text/more", RouteError::Kind::UnknownCommand},
      {"GET", "/session//url", RouteError::Kind::UnknownCommand},
      {"GET", "/session/s1/element/%zz/text", RouteError::Kind::UnknownCommand},
      {"GET", "/session/s1/element/%2/text", RouteError::Kind::UnknownCommand},
      {"GET", "", RouteError::Kind::UnknownCommand},
  };
  for (const auto& c : cases) {
    auto found = match_route(c.method, c.path);
    EXPECT_FALSE(found.match) << c.method << " " << c.path;
    // The kind means something only when there is no match, which the line above has checked.
    EXPECT_EQ(found.error.kind, c.kind) << c.method << " " << c.path;
  }
}

}  // namespace
}  // namespace sanvelora::webdriver
