#pragma once
// Where a webview may go. Its top-level page is always one of the application's own (or, in a
// pop-up, the blank page its opener writes into); frames inside our pages may also show documents
// that the page made itself (about:blank, blob: and data: addresses, the built-in PDF viewer).
// A link to http, https, mailto or tel that the user follows is handed to the default program,
// under the access rights of the window it was followed in. Everything else stays where it is.
// Display-free; the shell applies the answers.
#include <string_view>

namespace sanvelora::shell {

inline constexpr std::string_view app_scheme = "sanvelora";
inline constexpr std::string_view app_origin = "sanvelora://localhost";

// An address of the application's own pages: app_origin followed by "/".
bool is_app_url(std::string_view uri);

enum class NavigationVerdict { Allow, Refuse, OpenOutside };

// A navigation of any frame (WebKit does not say which) or a request for a new window, to `uri`.
// `user_gesture`: the user clicked (or pressed a key) for it.
NavigationVerdict decide_navigation(std::string_view uri, bool new_window, bool user_gesture);

// Whether `uri` may be the top-level page of a window; `popup`: of a pop-up a page opened.
bool may_be_top_level(std::string_view uri, bool popup);

}  // namespace sanvelora::shell
