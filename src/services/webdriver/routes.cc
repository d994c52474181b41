/*
 * Turns an HTTP method and path into a WebDriver command together with the ids and names that the
 * path carries. match_route trims and checks the path, cuts it with segments_of, decodes each
 * piece with percent_decode, and then tries the rows of a fixed table in order through fits. The
 * first row whose pattern and method both agree wins. During the search it remembers whether some
 * pattern fitted under another method, and that decides between the two kinds of error. The table
 * is constant and the rest is local, so calls share no changing state.
 */
#include "services/webdriver/routes.hh"

#include <vector>

namespace sanvelora::webdriver {

namespace {

// The views point at string literals, which live as long as the program, so a row owns no memory
// and the table can be constexpr.
struct Route {
  std::string_view method;
  std::string_view pattern;  // segments; ":session", ":element" and ":name" take a value
  Command command;
};

// Rows are tried from top to bottom. Several share a path and differ in method, and two paths may
// lead to one command, as with GetLog. "/session/s1/element/active" has four segments and no
// four-segment row has ":element" in its last place, so the two don't compete. A new row whose
// placeholder overlaps a fixed word under the same method must stand after the fixed one, or it
// takes that row's requests.
constexpr Route routes[] = {
    {"GET", "/status", Command::Status},
    {"POST", "/session", Command::NewSession},
    {"DELETE", "/session/:session", Command::DeleteSession},
    {"GET", "/session/:session/timeouts", Command::GetTimeouts},
    {"POST", "/session/:session/timeouts", Command::SetTimeouts},
    {"POST", "/session/:session/url", Command::Navigate},
    {"GET", "/session/:session/url", Command::GetCurrentUrl},
    {"POST", "/session/:session/back", Command::Back},
    {"POST", "/session/:session/forward", Command::Forward},
    {"POST", "/session/:session/refresh", Command::Refresh},
    {"GET", "/session/:session/title", Command::GetTitle},
    {"GET", "/session/:session/window", Command::GetWindowHandle},
    {"DELETE", "/session/:session/window", Command::CloseWindow},
    {"POST", "/session/:session/window", Command::SwitchToWindow},
    {"GET", "/session/:session/window/handles", Command::GetWindowHandles},
    {"GET", "/session/:session/window/rect", Command::GetWindowRect},
    {"POST", "/session/:session/window/rect", Command::SetWindowRect},
    {"POST", "/session/:session/window/new", Command::NewWindow},
    {"POST", "/session/:session/window/maximize", Command::MaximizeWindow},
    {"POST", "/session/:session/window/minimize", Command::MinimizeWindow},
    {"POST", "/session/:session/window/fullscreen", Command::FullscreenWindow},
    {"POST", "/session/:session/frame", Command::SwitchToFrame},
    {"POST", "/session/:session/frame/parent", Command::SwitchToParentFrame},
    {"POST", "/session/:session/element", Command::FindElement},
    {"POST", "/session/:session/elements", Command::FindElements},
    {"GET", "/session/:session/element/active", Command::GetActiveElement},
    {"POST", "/session/:session/element/:element/element", Command::FindElementFromElement},
    {"POST", "/session/:session/element/:element/elements", Command::FindElementsFromElement},
    {"GET", "/session/:session/element/:element/selected", Command::IsElementSelected},
    {"GET", "/session/:session/element/:element/shadow", Command::GetElementShadowRoot},
    {"GET", "/session/:session/element/:element/computedrole", Command::GetComputedRole},
    {"GET", "/session/:session/element/:element/computedlabel", Command::GetComputedLabel},
    {"POST", "/session/:session/shadow/:element/element", Command::FindElementFromShadowRoot},
    {"POST", "/session/:session/shadow/:element/elements", Command::FindElementsFromShadowRoot},
    {"GET", "/session/:session/element/:element/attribute/:name", Command::GetElementAttribute},
    {"GET", "/session/:session/element/:element/property/:name", Command::GetElementProperty},
    {"GET", "/session/:session/element/:element/css/:name", Command::GetElementCss},
    {"GET", "/session/:session/element/:element/text", Command::GetElementText},
    {"GET", "/session/:session/element/:element/name", Command::GetElementTagName},
    {"GET", "/session/:session/element/:element/rect", Command::GetElementRect},
    {"GET", "/session/:session/element/:element/enabled", Command::IsElementEnabled},
    {"GET", "/session/:session/element/:element/displayed", Command::IsElementDisplayed},
    {"POST", "/session/:session/element/:element/click", Command::ElementClick},
    {"POST", "/session/:session/element/:element/clear", Command::ElementClear},
    {"POST", "/session/:session/element/:element/value", Command::ElementSendKeys},
    {"GET", "/session/:session/element/:element/screenshot", Command::TakeElementScreenshot},
    {"GET", "/session/:session/source", Command::GetPageSource},
    {"GET", "/session/:session/cookie", Command::GetAllCookies},
    {"POST", "/session/:session/cookie", Command::AddCookie},
    {"DELETE", "/session/:session/cookie", Command::DeleteAllCookies},
    {"GET", "/session/:session/cookie/:name", Command::GetNamedCookie},
    {"DELETE", "/session/:session/cookie/:name", Command::DeleteCookie},
    {"POST", "/session/:session/execute/sync", Command::ExecuteScript},
    {"POST", "/session/:session/execute/async", Command::ExecuteAsyncScript},
    {"POST", "/session/:session/alert/dismiss", Command::DismissAlert},
    {"POST", "/session/:session/alert/accept", Command::AcceptAlert},
    {"GET", "/session/:session/alert/text", Command::GetAlertText},
    {"POST", "/session/:session/alert/text", Command::SendAlertText},
    {"GET", "/session/:session/screenshot", Command::TakeScreenshot},
    {"POST", "/session/:session/print", Command::PrintPage},
    {"POST", "/session/:session/actions", Command::PerformActions},
    {"DELETE", "/session/:session/actions", Command::ReleaseActions},
    // The browser console log, under the selenium extension path and the older one.
    {"POST", "/session/:session/se/log", Command::GetLog},
    {"POST", "/session/:session/log", Command::GetLog},
    {"GET", "/session/:session/log", Command::GetLog},
    {"GET", "/session/:session/se/log/types", Command::GetLogTypes},
    {"GET", "/session/:session/log/types", Command::GetLogTypes},
};

// Gives 0 to 15 for a hex digit in either case ('b' and 'B' are 11) and -1 for other characters,
// so the sign must be tested before the result is used in arithmetic.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Replaces each %XX by the byte it stands for and gives nullopt at the first broken escape. A '+'
// stays a '+', and the bytes are not checked as UTF-8; "%00" puts a null byte into the string.
std::optional<std::string> percent_decode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // Both digits must lie inside the string. "%2" has size 2, so 0 + 2 >= 2 refuses it; "%20" has
    // size 3 and goes on.
    if (i + 2 >= s.size()) return std::nullopt;
    const int hi = hex_value(s[i + 1]);
    const int lo = hex_value(s[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    // Steps to the second digit; the loop's own increment then moves past the escape.
    i += 2;
  }
  return out;
}

// Cuts a path at its slashes and leaves out empty pieces. The views point into the caller's text,
// so they must not be used after it is gone.
std::vector<std::string_view> segments_of(std::string_view path) {
  std::vector<std::string_view> out;
  while (!path.empty()) {
    if (path.front() == '/') {
      path.remove_prefix(1);
      continue;
    }
    const auto slash = path.find('/');
    out.push_back(path.substr(0, slash));
    // The last piece has no slash after it. Without this break, remove_prefix would be called with
    // npos, which is undefined.
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash);
  }
  return out;
}

// Fills `match` when the path fits the pattern; false otherwise.
bool fits(std::string_view pattern, const std::vector<std::string>& path, RouteMatch& match) {
  const auto parts = segments_of(pattern);
  // A placeholder takes exactly one segment, so the counts must agree. This also keeps path[i] in
  // range in the loop below.
  if (parts.size() != path.size()) return false;
  // Values are gathered in a local, so a pattern that fails halfway, after ":session" was already
  // taken, leaves the caller's `match` as it was.
  RouteMatch m;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i] == ":session")
      m.session_id = path[i];
    else if (parts[i] == ":element")
      m.element_id = path[i];
    else if (parts[i] == ":name")
      m.name = path[i];
    else if (parts[i] != path[i])
      return false;
  }
  match = std::move(m);
  return true;
}

}  // namespace

// Leaves `match` empty on failure. The early returns rely on the default error kind,
// UnknownCommand.
RouteLookup match_route(std::string_view method, std::string_view path) {
  RouteLookup lookup;
  // Empty segments ("//") would let two paths name one command; they name none.
  if (path.empty() || path.front() != '/') return lookup;
  std::string_view trimmed = path;
  // The length test keeps a lone "/" from turning into an empty path; it then has no segments and
  // fits no row.
  if (trimmed.size() > 1 && trimmed.back() == '/') trimmed.remove_suffix(1);
  if (trimmed.find("//") != std::string_view::npos) return lookup;
  std::vector<std::string> decoded;
  // Splitting comes before decoding, so an escaped slash stays inside its value: "a%2Fb" is one
  // segment that becomes "a/b". Fixed words are compared after decoding as well.
  for (auto segment : segments_of(trimmed)) {
    auto d = percent_decode(segment);
    if (!d || d->empty()) return lookup;
    decoded.push_back(std::move(*d));
  }
  bool other_method = false;
  for (const auto& route : routes) {
    RouteMatch m;
    if (!fits(route.pattern, decoded, m)) continue;
    // A wrong method doesn't end the search, because a later row may have the same path. POST
    // /session/s1/window passes the GET and DELETE rows before it reaches SwitchToWindow.
    if (route.method != method) {
      other_method = true;
      continue;
    }
    m.command = route.command;
    lookup.match = std::move(m);
    return lookup;
  }
  // Reached when no row agreed in both path and method. PUT /status fitted a pattern and becomes
  // UnknownMethod; GET /nothing fitted none and becomes UnknownCommand.
  lookup.error.kind = other_method ? RouteError::Kind::UnknownMethod : RouteError::Kind::UnknownCommand;
  return lookup;
}

}  // namespace sanvelora::webdriver
