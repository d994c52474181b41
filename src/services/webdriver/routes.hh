#pragma once
// The WebDriver commands this server knows and the method and path of each, with the values that
// the path carries (session id, element id, attribute or property name).
#include <optional>
#include <string>
#include <string_view>

namespace sanvelora::webdriver {

enum class Command {
  Status,
  NewSession,
  DeleteSession,
  GetTimeouts,
  SetTimeouts,
  Navigate,
  GetCurrentUrl,
  Back,
  Forward,
  Refresh,
  GetTitle,
  GetWindowHandle,
  CloseWindow,
  SwitchToWindow,
  GetWindowHandles,
  GetWindowRect,
  SwitchToFrame,
  SwitchToParentFrame,
  FindElement,
  FindElements,
  FindElementFromElement,
  FindElementsFromElement,
  GetActiveElement,
  IsElementSelected,
  GetElementAttribute,
  GetElementProperty,
  GetElementCss,
  GetElementText,
  GetElementTagName,
  GetElementRect,
  IsElementEnabled,
  IsElementDisplayed,
  ElementClick,
  ElementClear,
  ElementSendKeys,
  GetPageSource,
  ExecuteScript,
  ExecuteAsyncScript,
  DismissAlert,
  AcceptAlert,
  GetAlertText,
  SendAlertText,
  TakeScreenshot,
  TakeElementScreenshot,
  GetLog,
  GetLogTypes,
  PerformActions,
  ReleaseActions,
  NewWindow,
  SetWindowRect,
  MaximizeWindow,
  MinimizeWindow,
  FullscreenWindow,
  GetElementShadowRoot,
  FindElementFromShadowRoot,
  FindElementsFromShadowRoot,
  GetComputedRole,
  GetComputedLabel,
  GetAllCookies,
  GetNamedCookie,
  AddCookie,
  DeleteCookie,
  DeleteAllCookies,
  PrintPage,
};

struct RouteMatch {
  Command command = Command::Status;
  std::string session_id;  // empty for the commands without a session
  std::string element_id;  // or the shadow root's, for the commands on one
  std::string name;        // attribute, property or CSS property name
};

struct RouteError {
  enum class Kind { UnknownCommand, UnknownMethod };
  Kind kind = Kind::UnknownCommand;
};

struct RouteLookup {
  std::optional<RouteMatch> match;
  RouteError error;  // when there is no match
};

// Matches a method and a path (no query; a trailing slash is ignored). Path segments are
// percent-decoded. A path that names a command but with another method is UnknownMethod.
RouteLookup match_route(std::string_view method, std::string_view path);

}  // namespace sanvelora::webdriver
