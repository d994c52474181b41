// The windows: one webview each, created from the configuration, by a page, or as a page's
// pop-up, and the record of each until GTK destroys it.
#include <cstdio>
#include <cstdlib>

#include "base/random_hex.hh"
#include "shell/chosen_files.hh"
#include "shell/parked_answers.hh"
#include "shell/shell_internal.hh"
#include "shell/window_fit.hh"

namespace sanvelora::shell {

namespace {

void on_title_changed(WebKitWebView* view, GParamSpec*, gpointer data) {
  auto* window = static_cast<Window*>(data);
  const char* title = webkit_web_view_get_title(view);
  if (title != nullptr && *title != '\0') gtk_window_set_title(GTK_WINDOW(window->toplevel), title);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* window = static_cast<Window*>(data);
  // A new top-level page ends the old one, and with it what the old one held in the host: once
  // when it starts to load and again when it replaces the old page, in case the old page still
  // did something in between.
  if (event == WEBKIT_LOAD_STARTED || event == WEBKIT_LOAD_COMMITTED) window->impl->page_gone(window->label);
  if (event == WEBKIT_LOAD_COMMITTED) keep_top_level_in_bounds(*window);
  // With SANVELORA_REPORT_STARTUP set, the first finished load is reported on the standard error
  // stream (for the start-up benchmark).
  static bool reported = false;
  if (event == WEBKIT_LOAD_FINISHED && !reported && std::getenv("SANVELORA_REPORT_STARTUP") != nullptr) {
    reported = true;
    std::fprintf(stderr, "sanvelora: load-finished %s\n", window->label.c_str());
  }
}

void on_view_close(WebKitWebView*, gpointer data) { gtk_widget_destroy(static_cast<Window*>(data)->toplevel); }

void on_ready_to_show(WebKitWebView*, gpointer data) {
  auto* window = static_cast<Window*>(data);
  gtk_widget_show_all(window->toplevel);
  gtk_window_present(GTK_WINDOW(window->toplevel));
}

void on_toplevel_destroy(GtkWidget*, gpointer data) {
  auto* window = static_cast<Window*>(data);
  Shell::Impl* impl = window->impl;
  const std::string label = window->label;
  // The view is destroyed after this handler, and may still signal while it goes: its handlers
  // that hold this record are disconnected before the record is freed.
  g_signal_handlers_disconnect_by_data(window->view, window);
  g_signal_handlers_disconnect_by_data(window->toplevel, window);
  impl->windows.erase(label);
  impl->page_gone(label);
  if (impl->windows.empty()) gtk_main_quit();
}

// The work area of the monitor a new window opens on: that of the application's active window,
// else the primary monitor, else the first; nothing known without a monitor.
WindowSize work_area_for_new_window(const Shell::Impl& impl) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return {};
  GdkMonitor* monitor = nullptr;
  for (const auto& [label, w] : impl.windows) {
    GdkWindow* shown = gtk_widget_get_window(w->toplevel);
    if (shown != nullptr && gtk_window_is_active(GTK_WINDOW(w->toplevel))) {
      monitor = gdk_display_get_monitor_at_window(display, shown);
      break;
    }
  }
  if (monitor == nullptr) monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return {};
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  return {area.width, area.height};
}

}  // namespace

void Shell::Impl::size_new_window(Window& window, int width, int height, std::optional<WindowSize> minimum) {
  const FittedWindow fitted =
      fit_in_work_area({width, height}, minimum.value_or(WindowSize{1, 1}), work_area_for_new_window(*this));
  GtkWindow* gw = GTK_WINDOW(window.toplevel);
  gtk_window_set_default_size(gw, fitted.size.width, fitted.size.height);
  if (minimum) {
    GdkGeometry hints{};
    hints.min_width = fitted.minimum.width;
    hints.min_height = fitted.minimum.height;
    gtk_window_set_geometry_hints(gw, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
}

Window* Shell::Impl::find(const std::string& label) const {
  auto it = windows.find(label);
  return it == windows.end() ? nullptr : it->second.get();
}

Window* Shell::Impl::find_by_view(WebKitWebView* view) const {
  for (const auto& [label, w] : windows) {
    if (w->view == view) return w.get();
  }
  return nullptr;
}

void Shell::Impl::page_gone(const std::string& label) {
  parked_answers().forget(label);
  chosen_files().forget(label);
  forget_written_downloads(label);
  for (const auto& listener : page_gone_listeners) listener(label);
}

Window& Shell::Impl::add_window(std::string label, WebKitWebView* opener) {
  ensure_context();
  auto window = std::make_unique<Window>();
  window->impl = this;
  window->label = std::move(label);
  window->popup = opener != nullptr;
  window->token = random_hex(32);
  window->content = make_content_manager();
  GtkWidget* view_widget = nullptr;
  if (opener != nullptr) {
    // A pop-up must share its opener's web process; its pages then use the opener's content
    // manager, whatever manager it is given.
    view_widget = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", opener, "user-content-manager",
                                          window->content.get(), nullptr));
    const Window* opened_by = find_by_view(opener);
    window->channel = opened_by != nullptr ? opened_by->channel : nullptr;
  } else {
    view_widget = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "user-content-manager",
                                          window->content.get(), nullptr));
    window->channel = window->content.get();
    WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view_widget));
    webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_zoom_text_only(settings, FALSE);
    // With SANVELORA_PAGE_CONSOLE set, what the pages write to their console goes to the standard
    // output stream (the end-to-end tests show it when a test fails).
    if (std::getenv("SANVELORA_PAGE_CONSOLE") != nullptr) {
      webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
    }
  }
  window->view = WEBKIT_WEB_VIEW(view_widget);
  window->toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  window->box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window->toplevel), window->box);
  gtk_box_pack_end(GTK_BOX(window->box), view_widget, TRUE, TRUE, 0);

  Window* w = window.get();
  g_signal_connect(w->view, "decide-policy", G_CALLBACK(on_decide_policy), w);
  g_signal_connect(w->view, "notify::title", G_CALLBACK(on_title_changed), w);
  g_signal_connect(w->view, "close", G_CALLBACK(on_view_close), w);
  g_signal_connect(w->view, "load-changed", G_CALLBACK(on_load_changed), w);
  g_signal_connect(w->view, "ready-to-show", G_CALLBACK(on_ready_to_show), w);
  g_signal_connect(w->view, "script-dialog", G_CALLBACK(on_script_dialog), w);
  g_signal_connect(w->view, "create", G_CALLBACK(on_create_popup), this);
  g_signal_connect(w->toplevel, "destroy", G_CALLBACK(on_toplevel_destroy), w);

  windows[w->label] = std::move(window);
  if (app_menu_set) attach_menu(*w);
  return *w;
}

Result<void> Shell::create_window(const WindowSpec& window_spec) {
  if (!valid_window_label(window_spec.label)) return fail("invalid window label `" + window_spec.label + "`");
  if (impl_->find(window_spec.label) != nullptr) {
    return fail("a window with the label `" + window_spec.label + "` already exists");
  }
  Window& w = impl_->add_window(window_spec.label, nullptr);
  GtkWindow* gw = GTK_WINDOW(w.toplevel);
  gtk_window_set_title(gw, window_spec.title.c_str());
  std::optional<WindowSize> minimum;
  if (window_spec.min_width || window_spec.min_height) {
    minimum = WindowSize{window_spec.min_width.value_or(1), window_spec.min_height.value_or(1)};
  }
  impl_->size_new_window(w, window_spec.width, window_spec.height, minimum);
  gtk_window_set_resizable(gw, window_spec.resizable);
  std::string url = window_spec.url;
  while (!url.empty() && url.front() == '/') url.erase(url.begin());
  w.start_url = std::string(app_origin) + "/" + url;
  // The window benchmarks' floor: with SANVELORA_BENCH_BLANK_WINDOWS set, a window asked for at
  // "about:blank" is made and shown like any other but loads that empty page, none of the
  // interface. Without the variable the address is an application page like any other.
  if (url == "about:blank" && std::getenv("SANVELORA_BENCH_BLANK_WINDOWS") != nullptr) {
    w.blank = true;
    w.start_url = url;
  }
  webkit_web_view_load_uri(w.view, w.start_url.c_str());
  if (window_spec.visible) {
    gtk_widget_show_all(w.toplevel);
    if (window_spec.focus) gtk_window_present(gw);
  } else {
    gtk_widget_show_all(w.box);
  }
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

}  // namespace sanvelora::shell
