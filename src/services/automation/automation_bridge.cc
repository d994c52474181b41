#include "services/automation/automation_bridge.hh"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cmath>

#include "services/automation/console_relay_script.hh"
#include "services/automation/snapshot_png.hh"
#include "services/webdriver/navigation_target.hh"
#include "shell/gobject_ptr.hh"
#include "shell/main_thread.hh"
#include "shell/native_prompts.hh"

namespace sanvelora::automation {

namespace {

namespace code = webdriver::code;
using webdriver::failure;
using webdriver::Failure;

Failure no_window(const std::string& handle) {
  return failure(code::no_such_window, "no window has the handle `" + handle + "`");
}

// ---- scripts ------------------------------------------------------------------------------------

struct ScriptCall {
  std::function<void(Result<std::string, Failure>)> done;
  // Whether the script's window was closed while the script ran (a script that calls
  // window.close()): WebKit then drops the script's result and reports an error.
  std::function<bool()> window_gone;
};

void on_script_finished(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ScriptCall> call(static_cast<ScriptCall*>(data));
  GError* raw = nullptr;
  shell::GObjectPtr<JSCValue> value(
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &raw));
  shell::GErrorPtr error(raw);
  // A script that closed its own window has run to its end; like a result of undefined, it
  // answers null.
  if (error && call->window_gone()) return call->done(std::string(R"({"value":null})"));
  if (error) return call->done(failure(code::javascript_error, error->message));
  if (!value || jsc_value_is_undefined(value.get()) || jsc_value_is_null(value.get())) {
    return call->done(std::string(R"({"value":null})"));
  }
  shell::GCharPtr text(jsc_value_is_string(value.get()) ? jsc_value_to_string(value.get())
                                                        : jsc_value_to_json(value.get(), 0));
  call->done(std::string(text ? text.get() : "null"));
}

// ---- page loads ---------------------------------------------------------------------------------

// Waits for the load that a navigation starts. A load that has not started within the grace time
// will not come (a change of fragment, nothing to go back to), and the navigation is done.
constexpr guint load_grace_ms = 1000;

struct LoadWait {
  std::function<void(Result<void, Failure>)> done;
  shell::GObjectPtr<WebKitWebView> view;
  gulong changed = 0;
  gulong failed = 0;
  gulong destroyed = 0;
  guint timeout = 0;
  guint grace = 0;
  bool started = false;
  guint timeout_ms = 0;
};

void finish_load(LoadWait* raw, Result<void, Failure> outcome) {
  std::unique_ptr<LoadWait> wait(raw);
  g_signal_handler_disconnect(wait->view.get(), wait->changed);
  g_signal_handler_disconnect(wait->view.get(), wait->failed);
  g_signal_handler_disconnect(wait->view.get(), wait->destroyed);
  if (wait->timeout != 0) g_source_remove(wait->timeout);
  if (wait->grace != 0) g_source_remove(wait->grace);
  wait->done(std::move(outcome));
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* wait = static_cast<LoadWait*>(data);
  if (event == WEBKIT_LOAD_STARTED) {
    wait->started = true;
    if (wait->grace != 0) {
      g_source_remove(wait->grace);
      wait->grace = 0;
    }
  } else if (event == WEBKIT_LOAD_FINISHED && wait->started) {
    finish_load(wait, Result<void, Failure>{});
  }
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
  auto* wait = static_cast<LoadWait*>(data);
  // A load that another one replaces is cancelled; only the failure of ours counts.
  if (wait->started && !g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) {
    finish_load(wait, failure(code::unknown_error, std::string("the page ") + (uri ? uri : "") +
                                                       " could not be loaded: " + (error ? error->message : "")));
  }
  return FALSE;
}

void on_view_destroyed(GtkWidget*, gpointer data) {
  finish_load(static_cast<LoadWait*>(data), failure(code::no_such_window, "the window closed while its page loaded"));
}

gboolean on_load_timeout(gpointer data) {
  auto* wait = static_cast<LoadWait*>(data);
  wait->timeout = 0;
  finish_load(wait, failure(code::timeout,
                            "the page did not finish loading within " + std::to_string(wait->timeout_ms) + " ms"));
  return G_SOURCE_REMOVE;
}

gboolean on_load_grace(gpointer data) {
  auto* wait = static_cast<LoadWait*>(data);
  wait->grace = 0;
  if (!wait->started) finish_load(wait, Result<void, Failure>{});
  return G_SOURCE_REMOVE;
}

// Watches the view for the load that `start` begins, then runs `start`.
void load_and_wait(WebKitWebView* view, std::chrono::milliseconds timeout,
                   std::function<void(Result<void, Failure>)> done, const std::function<void(WebKitWebView*)>& start) {
  auto wait = std::make_unique<LoadWait>();
  wait->done = std::move(done);
  wait->view = shell::retain(view);
  wait->timeout_ms = static_cast<guint>(std::clamp<std::int64_t>(timeout.count(), 1, G_MAXUINT));
  LoadWait* raw = wait.release();  // owned by the signal handlers and timers until finish_load
  raw->changed = g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), raw);
  raw->failed = g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), raw);
  raw->destroyed = g_signal_connect(view, "destroy", G_CALLBACK(on_view_destroyed), raw);
  raw->timeout = g_timeout_add(raw->timeout_ms, on_load_timeout, raw);
  raw->grace = g_timeout_add(load_grace_ms, on_load_grace, raw);
  start(view);
}

// ---- snapshots ----------------------------------------------------------------------------------

struct SnapshotCall {
  std::function<void(Result<std::vector<std::uint8_t>, Failure>)> done;
  std::optional<webdriver::ClipRect> clip;
};

void on_snapshot_finished(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<SnapshotCall> call(static_cast<SnapshotCall*>(data));
  auto* view = WEBKIT_WEB_VIEW(source);
  GError* raw = nullptr;
  cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(view, result, &raw);
  shell::GErrorPtr error(raw);
  if (error || surface == nullptr) {
    if (surface) cairo_surface_destroy(surface);
    return call->done(failure(code::unable_to_capture_screen,
                              std::string("the page could not be captured: ") + (error ? error->message : "no image")));
  }
  const int view_width = std::max(1, gtk_widget_get_allocated_width(GTK_WIDGET(view)));
  int width = view_width * gtk_widget_get_scale_factor(GTK_WIDGET(view));
  int height = gtk_widget_get_allocated_height(GTK_WIDGET(view)) * gtk_widget_get_scale_factor(GTK_WIDGET(view));
  if (cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE) {
    width = cairo_image_surface_get_width(surface);
    height = cairo_image_surface_get_height(surface);
  }
  std::optional<PixelRect> clip;
  if (call->clip) {
    // The clip is in CSS pixels; the snapshot is in device pixels.
    const double scale = static_cast<double>(width) / view_width;
    const auto& c = *call->clip;
    clip = PixelRect{static_cast<int>(std::floor(c.x * scale)), static_cast<int>(std::floor(c.y * scale)),
                     static_cast<int>(std::ceil(c.width * scale)), static_cast<int>(std::ceil(c.height * scale))};
  }
  auto png = encode_png(surface, width, height, clip);
  cairo_surface_destroy(surface);
  if (!png) return call->done(failure(code::unable_to_capture_screen, png.error()));
  call->done(std::move(png).value());
}

}  // namespace

AutomationBridge::AutomationBridge(shell::Shell& shell) : shell_(shell) {}

shell::HostService AutomationBridge::service() {
  shell_.add_message_handler(console_handler_name, [this](const std::string& window, const shell::Json& message) {
    if (auto entry = console_entry_from(message)) console_.add(window, std::move(*entry));
  });
  return shell::HostService{"automation", {}, {console_relay_script()}};
}

void AutomationBridge::windows(std::function<void(std::vector<webdriver::WindowState>)> done) {
  shell::run_on_main([this, done = std::move(done)] {
    std::vector<webdriver::WindowState> out;
    const auto labels = shell_.window_labels();
    for (const auto& label : labels) {
      webdriver::WindowState state;
      state.handle = label;
      if (WebKitWebView* view = shell_.web_view(label)) {
        if (const char* title = webkit_web_view_get_title(view)) state.title = title;
        if (const char* uri = webkit_web_view_get_uri(view)) state.url = uri;
        state.loading = webkit_web_view_is_loading(view);
      }
      if (auto info = shell_.window_info(label)) {
        state.width = info->width;
        state.height = info->height;
      }
      if (GtkWidget* toplevel = shell_.gtk_window(label))
        gtk_window_get_position(GTK_WINDOW(toplevel), &state.x, &state.y);
      out.push_back(std::move(state));
    }
    console_.keep_only(labels);
    done(std::move(out));
  });
}

void AutomationBridge::call_function(const std::string& handle, const std::string& body,
                                     const std::string& argument_json,
                                     std::function<void(Result<std::string, Failure>)> done) {
  shell::run_on_main([this, handle, body, argument_json, done = std::move(done)]() mutable {
    WebKitWebView* view = shell_.web_view(handle);
    if (view == nullptr) return done(no_window(handle));
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&builder, "{sv}", "__wdArgs", g_variant_new_string(argument_json.c_str()));
    auto call = std::make_unique<ScriptCall>();
    call->done = std::move(done);
    call->window_gone = [this, handle, view] { return shell_.web_view(handle) != view; };
    // The arguments are a floating reference, which the call takes.
    // Named as a script of the page's own origin, so that the page sees the errors of the
    // client's scripts in full instead of as a cross-origin "Script error.".
    static const std::string source = std::string(shell::app_origin) + "/automation-script.js";
    webkit_web_view_call_async_javascript_function(view, body.c_str(), static_cast<gssize>(body.size()),
                                                   g_variant_builder_end(&builder), nullptr, source.c_str(), nullptr,
                                                   on_script_finished, call.release());
  });
}

void AutomationBridge::navigate(const std::string& handle, const std::string& url, std::chrono::milliseconds timeout,
                                std::function<void(Result<void, Failure>)> done) {
  shell::run_on_main([this, handle, url, timeout, done = std::move(done)]() mutable {
    WebKitWebView* view = shell_.web_view(handle);
    if (view == nullptr) return done(no_window(handle));
    const char* current = webkit_web_view_get_uri(view);
    if (current != nullptr && webdriver::same_document(current, url)) {
      webkit_web_view_load_uri(view, url.c_str());
      return done(Result<void, Failure>{});
    }
    load_and_wait(view, timeout, std::move(done),
                  [&url](WebKitWebView* v) { webkit_web_view_load_uri(v, url.c_str()); });
  });
}

void AutomationBridge::traverse(const std::string& handle, webdriver::HistoryStep step,
                                std::chrono::milliseconds timeout, std::function<void(Result<void, Failure>)> done) {
  shell::run_on_main([this, handle, step, timeout, done = std::move(done)]() mutable {
    WebKitWebView* view = shell_.web_view(handle);
    if (view == nullptr) return done(no_window(handle));
    using webdriver::HistoryStep;
    if ((step == HistoryStep::Back && !webkit_web_view_can_go_back(view)) ||
        (step == HistoryStep::Forward && !webkit_web_view_can_go_forward(view))) {
      return done(Result<void, Failure>{});
    }
    load_and_wait(view, timeout, std::move(done), [step](WebKitWebView* v) {
      if (step == HistoryStep::Back)
        webkit_web_view_go_back(v);
      else if (step == HistoryStep::Forward)
        webkit_web_view_go_forward(v);
      else
        webkit_web_view_reload(v);
    });
  });
}

void AutomationBridge::snapshot(const std::string& handle, std::optional<webdriver::ClipRect> clip,
                                std::function<void(Result<std::vector<std::uint8_t>, Failure>)> done) {
  shell::run_on_main([this, handle, clip, done = std::move(done)]() mutable {
    WebKitWebView* view = shell_.web_view(handle);
    if (view == nullptr) return done(no_window(handle));
    auto call = std::make_unique<SnapshotCall>();
    call->done = std::move(done);
    call->clip = clip;
    webkit_web_view_get_snapshot(view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                                 on_snapshot_finished, call.release());
  });
}

void AutomationBridge::take_console(const std::string& handle,
                                    std::function<void(std::vector<webdriver::ConsoleEntry>)> done) {
  shell::run_on_main([this, handle, done = std::move(done)] { done(console_.take(handle)); });
}

void AutomationBridge::prompt(const std::string& handle,
                              std::function<void(std::optional<webdriver::PromptState>)> done) {
  shell::run_on_main([handle, done = std::move(done)] {
    auto open = shell::current_native_prompt(handle);
    if (!open) return done(std::nullopt);
    done(webdriver::PromptState{open->text, open->is_confirmation});
  });
}

void AutomationBridge::answer_prompt(const std::string& handle, bool accept,
                                     std::function<void(Result<void, Failure>)> done) {
  shell::run_on_main([handle, accept, done = std::move(done)] {
    auto open = shell::current_native_prompt(handle);
    if (!open) return done(failure(code::no_such_alert, "no message or confirmation box is open"));
    if (open->answer) open->answer(accept);
    done(Result<void, Failure>{});
  });
}

}  // namespace sanvelora::automation
