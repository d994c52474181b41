#include "shell/shell.hh"

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "lib/app_paths.hh"
#include "shell/bridge_script.hh"
#include "shell/download_name.hh"
#include "shell/gobject_ptr.hh"
#include "shell/main_thread.hh"
#include "shell/payload_members.hh"

namespace sanvelora::shell {

namespace {

std::string random_token() {
  std::random_device rd;
  static constexpr char hex[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 32; ++i) token += hex[rd() % 16];
  return token;
}

bool is_app_url(const char* uri) {
  if (uri == nullptr) return false;
  const std::string prefix = std::string(app_origin) + "/";
  return std::string_view(uri).substr(0, prefix.size()) == prefix;
}

std::string scheme_of(const std::string& uri) {
  auto colon = uri.find(':');
  return colon == std::string::npos ? "" : uri.substr(0, colon);
}

// Addresses that belong to the default program rather than to the webview.
bool is_external_scheme(const std::string& scheme) {
  return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

void open_with_default_program(const std::string& uri) {
  GError* raw = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw)) {
    GErrorPtr error(raw);
    std::fprintf(stderr, "sanvelora: could not open %s: %s\n", uri.c_str(), error ? error->message : "unknown error");
  }
}

}  // namespace

struct Window {
  Shell::Impl* impl = nullptr;
  std::string label;
  bool popup = false;
  GtkWidget* toplevel = nullptr;  // owned by GTK's list of toplevels until destroyed
  WebKitWebView* view = nullptr;  // owned by its container
  GtkWidget* box = nullptr;
  GtkWidget* menu_bar = nullptr;
  GObjectPtr<GtkAccelGroup> accel;
  GObjectPtr<WebKitUserContentManager> content;
};

struct MenuItem {
  std::string id;
  std::string text;
  guint key = 0;
  GdkModifierType mods = GdkModifierType(0);
};

struct Shell::Impl {
  Shell* self = nullptr;
  ShellConfig config;
  std::vector<HostService> services;
  std::map<std::string, Operation> operations;
  std::map<std::string, std::function<void(const std::string&, const Json&)>> message_handlers;
  GObjectPtr<WebKitWebContext> context;
  std::string token = random_token();
  std::map<std::string, std::unique_ptr<Window>> windows;
  std::vector<MenuItem> app_menu;
  bool app_menu_set = false;
  int popup_counter = 0;
  int exit_status = 0;

  Window* find(const std::string& label) const {
    auto it = windows.find(label);
    return it == windows.end() ? nullptr : it->second.get();
  }
  Window* find_by_content(WebKitUserContentManager* ucm) const {
    for (const auto& [label, w] : windows) {
      if (w->content.get() == ucm) return w.get();
    }
    return nullptr;
  }

  void ensure_context();
  GObjectPtr<WebKitUserContentManager> make_content_manager();
  Window& add_window(std::string label, bool popup, WebKitWebView* related);
  void attach_menu(Window& w);
  void on_message(WebKitUserContentManager* ucm, JSCValue* value, WebKitScriptMessageReply* reply);
};

// ---- serving the application's pages ----------------------------------------------------------

static void serve_app_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* impl = static_cast<Shell::Impl*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (!is_app_url(uri) || impl->config.assets == nullptr) {
    GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not an address of this application"));
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  auto served = serve_asset(*impl->config.assets, webkit_uri_scheme_request_get_path(request));
  if (!served) {
    GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "the interface is missing from this build"));
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  const auto size = static_cast<gint64>(served->bytes.size());
  GBytes* bytes = g_bytes_new(served->bytes.data(), served->bytes.size());
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), served->content_type.c_str());
  // XHR and fetch read the type from the headers, not from the response's content type.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", served->content_type.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// ---- downloads ----------------------------------------------------------------------------------

static gboolean decide_download_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  auto folder = paths::user_dir("DOWNLOAD");
  if (!folder) {
    if (const char* home = g_get_home_dir()) {
      std::error_code ec;
      std::filesystem::create_directories(std::filesystem::path(home) / "Downloads", ec);
      folder = std::filesystem::path(home) / "Downloads";
    }
  }
  if (!folder) {
    webkit_download_cancel(download);
    return TRUE;
  }
  const auto target = unique_download_path(*folder, suggested ? suggested : "download");
  GCharPtr uri(g_filename_to_uri(target.c_str(), nullptr, nullptr));
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, uri.get());
  return TRUE;
}

static void on_download_failed(WebKitDownload*, GError* error, gpointer) {
  std::fprintf(stderr, "sanvelora: download failed: %s\n", error ? error->message : "unknown error");
}

static void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(decide_download_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_download_failed), nullptr);
}

void Shell::Impl::ensure_context() {
  if (context) return;
  context.reset(webkit_web_context_new());
  webkit_web_context_register_uri_scheme(context.get(), app_scheme, serve_app_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, app_scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, app_scheme);
  g_signal_connect(context.get(), "download-started", G_CALLBACK(on_download_started), this);
}

// ---- the bridge ---------------------------------------------------------------------------------

namespace {

// An answer waiting for its invocation: the reply object and the page's script context. Both are
// WebKit objects, so they are used and released on the main thread only.
struct PendingReply {
  WebKitScriptMessageReply* reply = nullptr;
  JSCContext* js = nullptr;
  ~PendingReply() {
    if (reply) webkit_script_message_reply_unref(reply);
    if (js) g_object_unref(js);
  }
};

void answer(PendingReply& pending, const Reply& reply) {
  switch (reply.kind) {
    case Reply::Kind::Error:
      webkit_script_message_reply_return_error_message(pending.reply, reply.error.c_str());
      return;
    case Reply::Kind::Bytes: {
      // A reply carries only JSON-like values (an ArrayBuffer reaches the page as an empty
      // object), so bytes travel as base64, which the bridge script turns into an ArrayBuffer.
      GCharPtr encoded(g_base64_encode(reply.bytes.data(), reply.bytes.size()));
      const std::string envelope = std::string("{\"__sanveloraBytes\":\"") + encoded.get() + "\"}";
      GObjectPtr<JSCValue> value(jsc_value_new_from_json(pending.js, envelope.c_str()));
      webkit_script_message_reply_return_value(pending.reply, value.get());
      return;
    }
    case Reply::Kind::JsonText: {
      GObjectPtr<JSCValue> value(jsc_value_new_from_json(pending.js, reply.json_text.c_str()));
      webkit_script_message_reply_return_value(pending.reply, value.get());
      return;
    }
    case Reply::Kind::Value: {
      const std::string text = reply.value.dump(-1, ' ', false, Json::error_handler_t::replace);
      GObjectPtr<JSCValue> value(reply.value.is_null() ? jsc_value_new_null(pending.js)
                                                       : jsc_value_new_from_json(pending.js, text.c_str()));
      webkit_script_message_reply_return_value(pending.reply, value.get());
      return;
    }
  }
}

Responder responder_for(WebKitScriptMessageReply* reply, JSCValue* value) {
  auto pending = std::make_shared<PendingReply>();
  pending->reply = webkit_script_message_reply_ref(reply);
  pending->js = static_cast<JSCContext*>(g_object_ref(jsc_value_get_context(value)));
  return Responder([pending](Reply r) mutable {
    // Whatever thread answers, the WebKit objects are touched (and dropped) on the main loop.
    run_on_main([pending = std::move(pending), r = std::move(r)]() mutable {
      answer(*pending, r);
      pending.reset();
    });
  });
}

}  // namespace

static gboolean on_script_message_with_reply(WebKitUserContentManager* ucm, JSCValue* value,
                                             WebKitScriptMessageReply* reply, gpointer data) {
  static_cast<Shell::Impl*>(data)->on_message(ucm, value, reply);
  return TRUE;
}

void Shell::Impl::on_message(WebKitUserContentManager* ucm, JSCValue* value, WebKitScriptMessageReply* reply) {
  Window* window = find_by_content(ucm);
  GCharPtr text(jsc_value_to_json(value, 0));
  Json message = Json::parse(text ? text.get() : "null", nullptr, false);
  Responder respond = responder_for(reply, value);
  if (window == nullptr || !message.is_object() || !message.contains("token") || message["token"] != token ||
      !message.contains("name") || !message["name"].is_string()) {
    respond.fail("invocation refused: it did not come from the application's bridge");
    return;
  }
  Invocation inv;
  inv.name = message["name"].get<std::string>();
  if (message.contains("bytes") && message["bytes"].is_array()) {
    Bytes bytes;
    for (const auto& b : message["bytes"]) {
      if (!b.is_number_unsigned() || b.get<std::uint64_t>() > 255) {
        respond.fail("invocation refused: raw bytes must be numbers from 0 to 255");
        return;
      }
      bytes.push_back(static_cast<std::uint8_t>(b.get<std::uint64_t>()));
    }
    inv.payload = std::move(bytes);
  } else {
    inv.payload = message.contains("args") ? message["args"] : Json::object();
  }
  const char* uri = webkit_web_view_get_uri(window->view);
  inv.caller.window_label = window->label;
  inv.caller.webview_label = window->label;
  inv.caller.page_url = uri ? uri : "";
  if (message.contains("opened") && message["opened"] == true) {
    // Pop-ups a page opens with window.open share their opener's content manager, so their messages
    // arrive here as the opener's. They are told apart by the bridge: such a page answers for itself
    // under a label that no capability names, with its own address (about:blank for a blank one, the
    // opener's address for a page the opener wrote).
    inv.caller.window_label = "popup";
    inv.caller.webview_label = "popup";
    inv.caller.page_url = text_member(message, "href");
  }
  inv.caller.local_origin = is_app_url(inv.caller.page_url.c_str());
  inv.respond = std::move(respond);
  self->dispatch(std::move(inv));
}

static void on_plain_script_message(WebKitUserContentManager* ucm, WebKitJavascriptResult* result, gpointer data) {
  auto* impl = static_cast<Shell::Impl*>(data);
  Window* window = impl->find_by_content(ucm);
  if (window == nullptr) return;
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  GCharPtr text(jsc_value_to_json(value, 0));
  Json message = Json::parse(text ? text.get() : "null", nullptr, false);
  if (!message.is_object() || text_member(message, "token") != impl->token) return;
  auto it = impl->message_handlers.find(text_member(message, "handler"));
  if (it != impl->message_handlers.end()) it->second(window->label, member(message, "message"));
}

GObjectPtr<WebKitUserContentManager> Shell::Impl::make_content_manager() {
  GObjectPtr<WebKitUserContentManager> ucm(webkit_user_content_manager_new());
  auto add_script = [&](const std::string& source, WebKitUserContentInjectedFrames frames) {
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                      nullptr, nullptr);
    webkit_user_content_manager_add_script(ucm.get(), script);
    webkit_user_script_unref(script);
  };
  add_script(bridge_script(token), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME);
  // One-way messages (console relay and the like) reach the named handler through this channel.
  add_script("(function(){var h=window.webkit&&window.webkit.messageHandlers&&window.webkit.messageHandlers"
             "['__sanvelora_post'];if(!h||window.__hostPost)return;var t='" + token +
                 "';Object.defineProperty(window,'__hostPost',{value:function(handler,message){try{h.postMessage({"
                 "token:t,handler:String(handler),message:message});}catch(e){}}});})();",
             WEBKIT_USER_CONTENT_INJECT_TOP_FRAME);
  for (const auto& service : services) {
    for (const auto& source : service.page_scripts) add_script(source, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
  }
  webkit_user_content_manager_register_script_message_handler_with_reply(ucm.get(), bridge_handler_name, nullptr);
  g_signal_connect(ucm.get(), (std::string("script-message-with-reply-received::") + bridge_handler_name).c_str(),
                   G_CALLBACK(on_script_message_with_reply), this);
  webkit_user_content_manager_register_script_message_handler(ucm.get(), "__sanvelora_post");
  g_signal_connect(ucm.get(), "script-message-received::__sanvelora_post", G_CALLBACK(on_plain_script_message), this);
  return ucm;
}

// ---- windows ------------------------------------------------------------------------------------

static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;  // responses: the default handling (downloads for what cannot be shown)
  }
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const std::string uri = webkit_uri_request_get_uri(request);
  const std::string scheme = scheme_of(uri);
  if (is_app_url(uri.c_str()) || uri == "about:blank" || scheme == "about") {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    // Frames inside our pages may show documents the page made itself (PDF previews).
    if (scheme == "blob" || scheme == "data" || scheme == "webkit-pdfjs-viewer") {
      webkit_policy_decision_use(decision);
      return TRUE;
    }
  }
  if (is_external_scheme(scheme) && webkit_navigation_action_is_user_gesture(action)) {
    open_with_default_program(uri);
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

static void on_title_changed(WebKitWebView* view, GParamSpec*, gpointer data) {
  auto* window = static_cast<Window*>(data);
  const char* title = webkit_web_view_get_title(view);
  if (title != nullptr && *title != '\0') gtk_window_set_title(GTK_WINDOW(window->toplevel), title);
}

// With SANVELORA_REPORT_STARTUP set, the first finished load of a window is reported on the standard
// error stream (for the start-up benchmark).
static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  static bool reported = false;
  if (event != WEBKIT_LOAD_FINISHED || reported || std::getenv("SANVELORA_REPORT_STARTUP") == nullptr) return;
  reported = true;
  std::fprintf(stderr, "sanvelora: load-finished %s\n", static_cast<Window*>(data)->label.c_str());
}

static void on_view_close(WebKitWebView*, gpointer data) { gtk_widget_destroy(static_cast<Window*>(data)->toplevel); }

static void on_ready_to_show(WebKitWebView*, gpointer data) {
  auto* window = static_cast<Window*>(data);
  gtk_widget_show_all(window->toplevel);
  gtk_window_present(GTK_WINDOW(window->toplevel));
}

static GtkWidget* on_create_popup(WebKitWebView* view, WebKitNavigationAction* action, gpointer data);

static void on_toplevel_destroy(GtkWidget*, gpointer data) {
  auto* window = static_cast<Window*>(data);
  Shell::Impl* impl = window->impl;
  const std::string label = window->label;
  // The Window record goes now; GTK has already released its widgets.
  impl->windows.erase(label);
  if (impl->windows.empty()) gtk_main_quit();
}

Window& Shell::Impl::add_window(std::string label, bool popup, WebKitWebView* related) {
  ensure_context();
  auto window = std::make_unique<Window>();
  window->impl = this;
  window->label = std::move(label);
  window->popup = popup;
  window->content = make_content_manager();
  GtkWidget* view_widget = nullptr;
  if (related != nullptr) {
    view_widget = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "user-content-manager",
                                          window->content.get(), nullptr));
  } else {
    view_widget = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "user-content-manager",
                                          window->content.get(), nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view_widget));
    webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_zoom_text_only(settings, FALSE);
  }
  window->view = WEBKIT_WEB_VIEW(view_widget);
  window->toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  window->box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window->toplevel), window->box);
  gtk_box_pack_end(GTK_BOX(window->box), view_widget, TRUE, TRUE, 0);

  g_signal_connect(window->view, "decide-policy", G_CALLBACK(on_decide_policy), window.get());
  g_signal_connect(window->view, "notify::title", G_CALLBACK(on_title_changed), window.get());
  g_signal_connect(window->view, "close", G_CALLBACK(on_view_close), window.get());
  g_signal_connect(window->view, "load-changed", G_CALLBACK(on_load_changed), window.get());
  g_signal_connect(window->view, "create", G_CALLBACK(on_create_popup), this);
  g_signal_connect(window->view, "ready-to-show", G_CALLBACK(on_ready_to_show), window.get());
  g_signal_connect(window->toplevel, "destroy", G_CALLBACK(on_toplevel_destroy), window.get());

  Window& ref = *window;
  windows[ref.label] = std::move(window);
  if (app_menu_set) attach_menu(ref);
  return ref;
}

static GtkWidget* on_create_popup(WebKitWebView* view, WebKitNavigationAction*, gpointer data) {
  auto* impl = static_cast<Shell::Impl*>(data);
  std::string label;
  do {
    label = "popup-" + std::to_string(++impl->popup_counter);
  } while (impl->find(label) != nullptr);
  Window& window = impl->add_window(label, true, view);
  gtk_window_set_default_size(GTK_WINDOW(window.toplevel), 800, 600);
  gtk_window_set_title(GTK_WINDOW(window.toplevel), "Sanvelora");
  return GTK_WIDGET(window.view);
}

// ---- the application menu -----------------------------------------------------------------------

static void on_menu_item_activate(GtkMenuItem* item, gpointer data) {
  auto* impl = static_cast<Shell::Impl*>(data);
  const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "sanvelora-menu-id"));
  if (id != nullptr && impl->config.on_menu_event) impl->config.on_menu_event(id);
}

void Shell::Impl::attach_menu(Window& w) {
  if (w.menu_bar != nullptr) {
    gtk_widget_destroy(w.menu_bar);
    w.menu_bar = nullptr;
  }
  if (w.accel) {
    gtk_window_remove_accel_group(GTK_WINDOW(w.toplevel), w.accel.get());
    w.accel.reset();
  }
  if (app_menu.empty()) return;
  w.accel.reset(gtk_accel_group_new());
  gtk_window_add_accel_group(GTK_WINDOW(w.toplevel), w.accel.get());
  w.menu_bar = gtk_menu_bar_new();
  for (const auto& item : app_menu) {
    GtkWidget* entry = gtk_menu_item_new_with_label(item.text.c_str());
    g_object_set_data_full(G_OBJECT(entry), "sanvelora-menu-id", g_strdup(item.id.c_str()), g_free);
    g_signal_connect(entry, "activate", G_CALLBACK(on_menu_item_activate), this);
    if (item.key != 0) gtk_widget_add_accelerator(entry, "activate", w.accel.get(), item.key, item.mods, GTK_ACCEL_VISIBLE);
    gtk_menu_shell_append(GTK_MENU_SHELL(w.menu_bar), entry);
  }
  gtk_box_pack_start(GTK_BOX(w.box), w.menu_bar, FALSE, FALSE, 0);
  gtk_widget_show_all(w.menu_bar);
}

// ---- Shell --------------------------------------------------------------------------------------

Shell::Shell(ShellConfig config) : impl_(std::make_unique<Impl>()) {
  impl_->self = this;
  impl_->config = std::move(config);
}

Shell::~Shell() = default;

void Shell::set_setup_hook(std::function<Result<void>()> setup) { impl_->config.setup = std::move(setup); }

void Shell::add_menu_listener(std::function<void(const std::string&)> listener) {
  auto previous = std::move(impl_->config.on_menu_event);
  impl_->config.on_menu_event = [previous, listener = std::move(listener)](const std::string& id) {
    if (previous) previous(id);
    listener(id);
  };
}

void Shell::set_invoke_handler(std::function<bool(Invocation&)> handler) {
  impl_->config.invoke_handler = std::move(handler);
}

void Shell::set_context(const AssetTable* assets, std::vector<WindowSpec> windows,
                        std::function<AccessDecision(const std::string&, const Caller&)> access) {
  impl_->config.assets = assets;
  impl_->config.windows = std::move(windows);
  impl_->config.access = std::move(access);
}

void Shell::add_service(HostService service) {
  for (auto& op : service.operations) impl_->operations[op.key] = op;
  impl_->services.push_back(std::move(service));
}

void Shell::add_message_handler(std::string name, std::function<void(const std::string&, const Json&)> handler) {
  impl_->message_handlers[std::move(name)] = std::move(handler);
}

static gboolean on_loop_ready(gpointer data) {
  auto* impl = static_cast<Shell::Impl*>(data);
  for (const auto& window_spec : impl->config.windows) {
    if (auto made = impl->self->create_window(window_spec); !made) {
      std::fprintf(stderr, "sanvelora: fatal: could not create the window `%s`: %s\n", window_spec.label.c_str(),
                   made.error().c_str());
      std::exit(101);
    }
  }
  if (impl->config.setup) {
    if (auto done = impl->config.setup(); !done) {
      std::fprintf(stderr, "sanvelora: fatal: the set-up hook failed: %s (%s:%d)\n", done.error().c_str(), __FILE__,
                   __LINE__);
      std::exit(101);
    }
  }
  return G_SOURCE_REMOVE;
}

int Shell::run() {
  g_idle_add(on_loop_ready, impl_.get());
  gtk_main();
  return impl_->exit_status;
}

void Shell::exit(int status) {
  impl_->exit_status = status;
  gtk_main_quit();
}

Result<void> Shell::create_window(const WindowSpec& window_spec) {
  if (!valid_window_label(window_spec.label)) return fail("invalid window label `" + window_spec.label + "`");
  if (impl_->find(window_spec.label) != nullptr) {
    return fail("a window with the label `" + window_spec.label + "` already exists");
  }
  Window& w = impl_->add_window(window_spec.label, false, nullptr);
  GtkWindow* gw = GTK_WINDOW(w.toplevel);
  gtk_window_set_title(gw, window_spec.title.c_str());
  gtk_window_set_default_size(gw, window_spec.width, window_spec.height);
  gtk_window_set_resizable(gw, window_spec.resizable);
  if (window_spec.min_width || window_spec.min_height) {
    GdkGeometry hints{};
    hints.min_width = window_spec.min_width.value_or(1);
    hints.min_height = window_spec.min_height.value_or(1);
    gtk_window_set_geometry_hints(gw, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  std::string url = window_spec.url;
  while (!url.empty() && url.front() == '/') url.erase(url.begin());
  webkit_web_view_load_uri(w.view, (std::string(app_origin) + "/" + url).c_str());
  if (window_spec.visible) {
    gtk_widget_show_all(w.toplevel);
    if (window_spec.focus) gtk_window_present(gw);
  } else {
    gtk_widget_show_all(w.box);
  }
  return {};
}

Result<void> Shell::set_app_menu(const std::vector<MenuItemSpec>& items) {
  std::vector<MenuItem> menu;
  for (const auto& window_spec : items) {
    MenuItem item{window_spec.id, window_spec.text};
    if (!window_spec.accelerator.empty()) {
      // "CmdOrCtrl+," and the like: modifiers joined by "+", then the key.
      std::string rest = window_spec.accelerator;
      int mods = 0;
      for (;;) {
        auto plus = rest.find('+', 1);
        if (plus == std::string::npos) break;
        const std::string mod = rest.substr(0, plus);
        if (mod == "CmdOrCtrl" || mod == "CommandOrControl" || mod == "Ctrl" || mod == "Control") mods |= GDK_CONTROL_MASK;
        else if (mod == "Shift") mods |= GDK_SHIFT_MASK;
        else if (mod == "Alt") mods |= GDK_MOD1_MASK;
        else return fail("unknown accelerator modifier `" + mod + "`");
        rest = rest.substr(plus + 1);
      }
      const gunichar c = rest.size() == 1 ? static_cast<gunichar>(rest[0]) : 0;
      item.key = c != 0 ? gdk_unicode_to_keyval(c) : gdk_keyval_from_name(rest.c_str());
      if (item.key == 0 || item.key == GDK_KEY_VoidSymbol) return fail("unknown accelerator key `" + rest + "`");
      item.mods = GdkModifierType(mods);
    }
    menu.push_back(std::move(item));
  }
  impl_->app_menu = std::move(menu);
  impl_->app_menu_set = true;
  for (auto& [label, w] : impl_->windows) impl_->attach_menu(*w);
  return {};
}

bool Shell::has_window(const std::string& label) const { return impl_->find(label) != nullptr; }

std::vector<std::string> Shell::window_labels() const {
  std::vector<std::string> labels;
  for (const auto& [label, w] : impl_->windows) labels.push_back(label);
  return labels;
}

std::optional<WindowInfo> Shell::window_info(const std::string& label) const {
  Window* w = impl_->find(label);
  if (w == nullptr) return std::nullopt;
  WindowInfo info;
  info.label = label;
  GtkWindow* gw = GTK_WINDOW(w->toplevel);
  if (const char* t = gtk_window_get_title(gw)) info.title = t;
  if (const char* u = webkit_web_view_get_uri(w->view)) info.url = u;
  info.visible = gtk_widget_get_visible(w->toplevel);
  info.focused = gtk_window_is_active(gw);
  if (GdkWindow* gdk = gtk_widget_get_window(w->toplevel)) {
    const GdkWindowState state = gdk_window_get_state(gdk);
    info.minimized = (state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    info.maximized = (state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  }
  gtk_window_get_size(gw, &info.width, &info.height);
  return info;
}

namespace {
Error no_window(const std::string& label) { return fail("window not found: " + label); }
}  // namespace

Result<void> Shell::show_window(const std::string& label) {
  Window* w = impl_->find(label);
  if (w == nullptr) return no_window(label);
  gtk_widget_show_all(w->toplevel);
  return {};
}

Result<void> Shell::focus_window(const std::string& label) {
  Window* w = impl_->find(label);
  if (w == nullptr) return no_window(label);
  gtk_window_present(GTK_WINDOW(w->toplevel));
  gtk_widget_grab_focus(GTK_WIDGET(w->view));
  return {};
}

Result<void> Shell::unminimize_window(const std::string& label) {
  Window* w = impl_->find(label);
  if (w == nullptr) return no_window(label);
  gtk_window_deiconify(GTK_WINDOW(w->toplevel));
  return {};
}

Result<void> Shell::print_window(const std::string& label) {
  Window* w = impl_->find(label);
  if (w == nullptr) return no_window(label);
  GObjectPtr<WebKitPrintOperation> op(webkit_print_operation_new(w->view));
  webkit_print_operation_run_dialog(op.get(), GTK_WINDOW(w->toplevel));
  return {};
}

WebKitWebView* Shell::web_view(const std::string& label) const {
  Window* w = impl_->find(label);
  return w ? w->view : nullptr;
}

GtkWidget* Shell::gtk_window(const std::string& label) const {
  Window* w = impl_->find(label);
  return w ? w->toplevel : nullptr;
}

void Shell::emit(const std::string& event, const Json& payload, const std::optional<std::string>& target) {
  const std::string script = "window.__host&&window.__host.__dispatch(" + Json(event).dump() + "," +
                             payload.dump(-1, ' ', false, Json::error_handler_t::replace) + ")";
  run_on_main([impl = impl_.get(), script, target]() {
    for (const auto& [label, w] : impl->windows) {
      if (target && *target != label) continue;
      webkit_web_view_evaluate_javascript(w->view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
  });
}

void Shell::dispatch(Invocation inv) {
  // The one boundary between exceptions and GLib: whatever an operation throws becomes its answer.
  const Responder respond = inv.respond;
  try {
    dispatch_checked(std::move(inv));
  } catch (const std::exception& e) {
    respond.fail(std::string("the host could not carry out the request: ") + e.what());
  }
}

void Shell::dispatch_checked(Invocation inv) {
  if (!inv.caller.local_origin) {
    inv.respond.fail("invocations are accepted only from the application's own pages");
    return;
  }
  if (inv.name.find('.') != std::string::npos) {
    const AccessDecision decision =
        impl_->config.access ? impl_->config.access(inv.name, inv.caller) : AccessDecision{};
    if (!decision.allowed) {
      inv.respond.fail(decision.refusal.empty() ? "Command " + inv.name + " not allowed by ACL" : decision.refusal);
      return;
    }
    inv.scope_allowed = decision.scope_allowed;
    inv.scope_denied = decision.scope_denied;
    auto it = impl_->operations.find(inv.name);
    if (it == impl_->operations.end()) {
      inv.respond.fail(inv.name + " is not supported by this program");
      return;
    }
    it->second.run(std::move(inv));
    return;
  }
  if (impl_->config.invoke_handler && impl_->config.invoke_handler(inv)) return;
  inv.respond.fail("command " + inv.name + " not found");
}

}  // namespace sanvelora::shell
