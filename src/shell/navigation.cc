// Where the webviews may go (navigation_policy.hh), the pop-ups that pages open, and the links that
// the default program opens.
#include <cstdio>

#include "shell/shell_internal.hh"

namespace sanvelora::shell {

namespace {

// The top-level page a response would show, refused before it replaces the window's page. A
// response that cannot be shown keeps WebKit's handling: it becomes a download.
gboolean decide_response(Window& window, WebKitResponsePolicyDecision* decision) {
  if (!webkit_response_policy_decision_is_main_frame_main_resource(decision) ||
      !webkit_response_policy_decision_is_mime_type_supported(decision)) {
    return FALSE;
  }
  const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(decision));
  if (uri != nullptr && may_be_top_level(uri, window.popup || window.blank)) return FALSE;
  webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
  return TRUE;
}

}  // namespace

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  auto* window = static_cast<Window*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
    return decide_response(*window, WEBKIT_RESPONSE_POLICY_DECISION(decision));
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string target = uri ? uri : "";
  switch (decide_navigation(target, type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION,
                            webkit_navigation_action_is_user_gesture(action))) {
    case NavigationVerdict::Allow: webkit_policy_decision_use(decision); return TRUE;
    case NavigationVerdict::OpenOutside: window->impl->open_outside(*window, target); break;
    case NavigationVerdict::Refuse: break;
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void Shell::Impl::open_outside(const Window& window, const std::string& uri) {
  // The same request a page makes through the opener service, as the window's page: so only a
  // window whose rights include opening URLs opens one, within that service's scopes.
  Invocation inv;
  inv.name = "opener.open_url";
  inv.payload = Json{{"url", uri}};
  inv.caller = caller_of(window);
  inv.respond = Responder([uri](Reply reply) {
    if (reply.kind == Reply::Kind::Error) {
      std::fprintf(stderr, "sanvelora: the link %s was not opened: %s\n", uri.c_str(), reply.error.c_str());
    }
  });
  self->dispatch(std::move(inv));
}

void keep_top_level_in_bounds(Window& window) {
  const char* uri = webkit_web_view_get_uri(window.view);
  if (uri == nullptr || may_be_top_level(uri, window.popup || window.blank)) return;
  // WebKit does not say which frame a navigation is for, so a page-made address (about:blank)
  // can reach the top level; the window goes back to its own page, a pop-up closes.
  if (window.popup) {
    gtk_widget_destroy(window.toplevel);
    return;
  }
  webkit_web_view_load_uri(window.view, window.start_url.c_str());
}

GtkWidget* on_create_popup(WebKitWebView* view, WebKitNavigationAction*, gpointer data) {
  auto* impl = static_cast<Shell::Impl*>(data);
  std::string label;
  do {
    label = "popup-" + std::to_string(++impl->popup_counter);
  } while (impl->find(label) != nullptr);
  Window& window = impl->add_window(label, view);
  impl->size_new_window(window, 800, 600, std::nullopt);
  gtk_window_set_title(GTK_WINDOW(window.toplevel), "Sanvelora");
  return GTK_WIDGET(window.view);
}

}  // namespace sanvelora::shell
