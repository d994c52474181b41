#include "shell/navigation_policy.hh"

#include <array>

namespace sanvelora::shell {

namespace {

std::string_view scheme_of(std::string_view uri) {
  const auto colon = uri.find(':');
  return colon == std::string_view::npos ? std::string_view() : uri.substr(0, colon);
}

bool is_blank(std::string_view uri) { return uri == "about:blank" || uri == "about:srcdoc"; }

// Documents a page makes for its own frames.
bool is_page_made(std::string_view uri) {
  const std::string_view scheme = scheme_of(uri);
  return is_blank(uri) || scheme == "blob" || scheme == "data" || scheme == "webkit-pdfjs-viewer";
}

// Addresses that belong to the default program rather than to the webview.
bool is_outside(std::string_view uri) {
  constexpr std::array<std::string_view, 4> schemes = {"http", "https", "mailto", "tel"};
  const std::string_view scheme = scheme_of(uri);
  for (auto s : schemes) {
    if (scheme == s) return true;
  }
  return false;
}

}  // namespace

bool is_app_url(std::string_view uri) {
  return uri.size() > app_origin.size() && uri.starts_with(app_origin) && uri[app_origin.size()] == '/';
}

NavigationVerdict decide_navigation(std::string_view uri, bool new_window, bool user_gesture) {
  if (is_app_url(uri)) return NavigationVerdict::Allow;
  // The top-level page that such a navigation would show is refused later, once it is known to be
  // the top-level one (may_be_top_level).
  if (!new_window && is_page_made(uri)) return NavigationVerdict::Allow;
  if (is_outside(uri) && user_gesture) return NavigationVerdict::OpenOutside;
  return NavigationVerdict::Refuse;
}

bool may_be_top_level(std::string_view uri, bool popup) { return is_app_url(uri) || (popup && uri == "about:blank"); }

}  // namespace sanvelora::shell
