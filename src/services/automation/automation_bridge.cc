/*
 * Carries out WebDriver commands on the shell's WebKitGTK windows. The commands run on the main
 * thread through run_on_main and answer through their `done` callback, often long after the call
 * has returned. Heap objects carry that callback through WebKit's asynchronous calls, and the
 * finishing functions take them back and free them. Where there is no completion to wait for,
 * timers look at the window or the page again and again for about a second. Running scripts are
 * listed in scripts_, since either their own end or a dialog of the page can answer them.
 */
#include "services/automation/automation_bridge.hh"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "services/automation/console_relay_script.hh"
#include "services/automation/input_events.hh"
#include "services/automation/input_tally_script.hh"
#include "services/automation/navigation_wait.hh"
#include "services/automation/pdf_print.hh"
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
  // Used without a check when the script ends, so the bridge has to outlive the scripts it has
  // started.
  AutomationBridge* bridge = nullptr;
  // The key in scripts_. The client's callback is kept there and not here, so that a dialog can
  // answer the script before WebKit does.
  int id = 0;
  // Whether the script's window was closed while the script ran (a script that calls
  // window.close()): WebKit then drops the script's result and reports an error.
  std::function<bool()> window_gone;
  void done(Result<std::string, Failure> answer) const { bridge->answer_script(id, std::move(answer)); }
};

// Takes over the ScriptCall that call_function released, so each return frees it. The answer goes
// through answer_script, which ignores it if a dialog has already answered this script.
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
  // A string goes out as it is, without JSON quotes, so a script can hand over text it has
  // serialised itself. Other values are serialised here: the number 3 goes out as 3.
  shell::GCharPtr text(jsc_value_is_string(value.get()) ? jsc_value_to_string(value.get())
                                                        : jsc_value_to_json(value.get(), 0));
  // A std::string cannot be built from a null pointer, so a value without text becomes "null".
  call->done(std::string(text ? text.get() : "null"));
}

// ---- snapshots ----------------------------------------------------------------------------------

struct SnapshotCall {
  std::function<void(Result<std::vector<std::uint8_t>, Failure>)> done;
  // Unset when the whole visible area is wanted.
  std::optional<webdriver::ClipRect> clip;
};

// Turns the finished snapshot into PNG bytes. The surface belongs to this function and has to be
// destroyed on each way out, but only after encode_png has read it.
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
  // At least 1, because the scale of the clip divides by it.
  const int view_width = std::max(1, gtk_widget_get_allocated_width(GTK_WIDGET(view)));
  // The size for a surface that is not an image surface: the widget's logical size times its scale
  // factor. An image surface knows its own size, which then replaces this one.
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
    // In a view 800 wide with an image 1600 wide the scale is 2: an x of 10.3 becomes floor(20.6)
    // = 20 and a width of 5.2 becomes ceil(10.4) = 11. Sizes round up so that a thin clip does not
    // shrink to no pixels.
    clip = PixelRect{static_cast<int>(std::floor(c.x * scale)), static_cast<int>(std::floor(c.y * scale)),
                     static_cast<int>(std::ceil(c.width * scale)), static_cast<int>(std::ceil(c.height * scale))};
  }
  auto png = encode_png(surface, width, height, clip);
  cairo_surface_destroy(surface);
  if (!png) return call->done(failure(code::unable_to_capture_screen, png.error()));
  call->done(std::move(png).value());
}

// ---- input ---------------------------------------------------------------------------------------

struct Tally {
  long events = -1;  // -1: the page keeps no tally (it is not an application page yet)
  // Set only when the page reports both coordinates as numbers.
  std::optional<std::pair<double, double>> last_move;
};

// Completes read_tally and frees the function it put on the heap. A failed script, a result that
// is not a string or text that is not a JSON object leaves the tally at its defaults, and the
// function is still called.
void on_tally_read(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::function<void(Tally)>> then(static_cast<std::function<void(Tally)>*>(data));
  GError* raw = nullptr;
  shell::GObjectPtr<JSCValue> value(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &raw));
  shell::GErrorPtr error(raw);
  Tally tally;
  shell::GCharPtr text(value && jsc_value_is_string(value.get()) ? jsc_value_to_string(value.get()) : nullptr);
  if (text) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object.
    auto json = nlohmann::json::parse(text.get(), nullptr, false);
    if (json.is_object()) {
      tally.events = json.value("events", -1L);
      // On a non-const object, operator[] adds a missing key as null, so an absent coordinate
      // simply fails is_number().
      if (json["x"].is_number() && json["y"].is_number()) {
        tally.last_move = std::pair{json["x"].get<double>(), json["y"].get<double>()};
      }
    }
  }
  (*then)(tally);
}

// The reading arrives after this function has returned, so `then` moves to the heap; on_tally_read
// deletes it.
void read_tally(WebKitWebView* view, std::function<void(Tally)> then) {
  webkit_web_view_evaluate_javascript(view, input_tally_reading, -1, nullptr, nullptr, nullptr, on_tally_read,
                                      new std::function<void(Tally)>(std::move(then)));
}

// Waits until the page's tally shows the events given, or a second has gone by (events that
// land in a frame, or that WebKit joins together, are not counted).
struct InputWait {
  // A reference of its own, which keeps the view alive between polls even if its window closes.
  shell::GObjectPtr<WebKitWebView> view;
  std::function<void(Result<void, Failure>)> done;
  // The total the tally has to reach, not the number of events sent; below zero there is nothing
  // to count.
  long events = -1;
  std::optional<std::pair<double, double>> move;
  // In microseconds on the monotonic clock, which changes to the system time do not affect.
  gint64 give_up_at = 0;
};

// Reads the tally and, if it falls short, reads it again 5 ms later. The timer starts only when a
// reading is in, so the readings of one wait never overlap. Closure and timer pass the shared
// InputWait between them, and it goes with its last holder.
void poll_tally(std::shared_ptr<InputWait> wait) {
  read_tally(wait->view.get(), [wait](Tally tally) {
    const bool counted = wait->events < 0 || tally.events >= wait->events;
    // Compared in whole pixels, so that a fraction lost on the way does not matter: a move to
    // (10.7, 20.2) matches a reading of (10, 20).
    const bool moved =
        !wait->move || (tally.last_move && std::floor(tally.last_move->first) == std::floor(wait->move->first) &&
                        std::floor(tally.last_move->second) == std::floor(wait->move->second));
    // Running out of time is answered as success too, because the events have been sent even if
    // the tally does not show them.
    if ((counted && moved) || g_get_monotonic_time() > wait->give_up_at) return wait->done(Result<void, Failure>{});
    g_timeout_add(
        5,
        [](gpointer data) {
          // Takes back the heap copy made for this one timer; a further round makes its own.
          std::unique_ptr<std::shared_ptr<InputWait>> held(static_cast<std::shared_ptr<InputWait>*>(data));
          poll_tally(*held);
          return G_SOURCE_REMOVE;
        },
        new std::shared_ptr<InputWait>(wait));
  });
}

// There is no default case, so that a compiler can warn when a prompt type is added here without a
// kind.
webdriver::PromptKind kind_of(shell::PromptType type) {
  switch (type) {
    case shell::PromptType::Confirm: return webdriver::PromptKind::Confirm;
    case shell::PromptType::Prompt: return webdriver::PromptKind::Prompt;
    case shell::PromptType::BeforeUnload: return webdriver::PromptKind::BeforeUnload;
    case shell::PromptType::Alert: break;
  }
  return webdriver::PromptKind::Alert;
}

}  // namespace

// Only a reference is kept: the shell has to outlive the bridge.
AutomationBridge::AutomationBridge(shell::Shell& shell) : shell_(shell) {}

// Answers a script at most once: the first answer removes its entry, and a later one finds nothing
// and is dropped. The entry goes before `done` runs, because the callback may start another script
// and so change scripts_.
void AutomationBridge::answer_script(int call, Result<std::string, Failure> answer) {
  auto it = scripts_.find(call);
  if (it == scripts_.end()) return;
  auto done = std::move(it->second.done);
  scripts_.erase(it);
  done(std::move(answer));
}

// Connects the bridge to the shell and hands over the two scripts that pages need for the console
// and the input tally. Both callbacks hold `this`, so the bridge has to live as long as they can
// be called.
shell::HostService AutomationBridge::service() {
  shell_.add_message_handler(console_handler_name, [this](const std::string& window, const shell::Json& message) {
    if (auto entry = console_entry_from(message)) console_.add(window, std::move(*entry));
  });
  // A dialog of the page's own stops the page's scripts until it is closed: the scripts running in
  // that window are answered now, as the protocol has it.
  shell::add_native_prompt_listener([this](const shell::NativePrompt& prompt) {
    // A prompt that leaves the page running does not hold up its scripts, which then answer by
    // themselves.
    if (!prompt.blocks_page) return;
    // The ids are collected first, since answer_script erases from scripts_ and would pull the
    // entry from under the loop.
    std::vector<int> stopped;
    for (const auto& [id, call] : scripts_) {
      if (call.window == prompt.window_label) stopped.push_back(id);
    }
    for (int id : stopped) {
      Failure f = failure(code::unexpected_alert_open, "a user prompt opened: \"" + prompt.text + "\"");
      f.prompt_text = prompt.text;
      answer_script(id, std::move(f));
    }
  });
  return shell::HostService{"automation", {}, {console_relay_script(), input_tally_script()}};
}

// Describes one window, or answers nothing when the label has none. A window whose view, size or
// toplevel is not to be had still gets a state, with those fields left at their defaults.
std::optional<webdriver::WindowState> AutomationBridge::state_of(const std::string& label) const {
  if (!shell_.has_window(label)) return std::nullopt;
  webdriver::WindowState state;
  state.handle = label;
  if (WebKitWebView* view = shell_.web_view(label)) {
    // A missing title or address comes as a null pointer, which a std::string must not be assigned
    // from.
    if (const char* title = webkit_web_view_get_title(view)) state.title = title;
    if (const char* uri = webkit_web_view_get_uri(view)) state.url = uri;
    state.loading = webkit_web_view_is_loading(view);
  }
  if (auto info = shell_.window_info(label)) {
    state.width = info->width;
    state.height = info->height;
  }
  if (GtkWidget* toplevel = shell_.gtk_window(label)) gtk_window_get_position(GTK_WINDOW(toplevel), &state.x, &state.y);
  return state;
}

void AutomationBridge::windows(std::function<void(std::vector<webdriver::WindowState>)> done) {
  shell::run_on_main([this, done = std::move(done)] {
    std::vector<webdriver::WindowState> out;
    const auto labels = shell_.window_labels();
    for (const auto& label : labels) {
      if (auto state = state_of(label)) out.push_back(std::move(*state));
    }
    // Listing the windows is also the moment at which console entries of closed ones are let go.
    console_.keep_only(labels);
    done(std::move(out));
  });
}

// Runs `body` as the body of an async function that sees its arguments as one JSON string,
// `__wdArgs`. WebKit waits for a promise the body returns before it calls on_script_finished. No
// time limit is set here.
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
    call->bridge = this;
    call->id = ++last_script_;
    // Entered before the script starts, so that a dialog it opens finds the script in the list.
    scripts_[call->id] = ScriptInFlight{handle, std::move(done)};
    // The old view is only compared by address and never used, so it may be gone by then. A closed
    // window gives null, which differs as well.
    call->window_gone = [this, handle, view] { return shell_.web_view(handle) != view; };
    // The arguments are a floating reference, which the call takes.
    // Named as a script of the page's own origin, so that the page sees the errors of the
    // client's scripts in full instead of as a cross-origin "Script error.".
    static const std::string source = std::string(shell::app_origin) + "/automation-script.js";
    // release() gives the ScriptCall up to WebKit's callback, which takes ownership again in
    // on_script_finished.
    webkit_web_view_call_async_javascript_function(view, body.c_str(), static_cast<gssize>(body.size()),
                                                   g_variant_builder_end(&builder), nullptr, source.c_str(), nullptr,
                                                   on_script_finished, call.release());
  });
}

// Loads the address and leaves the waiting, with its strategy and time limit, to
// navigate_and_wait. Going to the same address with its fragment is answered at once.
void AutomationBridge::navigate(const std::string& handle, const std::string& url, webdriver::PageLoadStrategy strategy,
                                std::chrono::milliseconds timeout, std::function<void(Result<void, Failure>)> done) {
  shell::run_on_main([this, handle, url, strategy, timeout, done = std::move(done)]() mutable {
    WebKitWebView* view = shell_.web_view(handle);
    if (view == nullptr) return done(no_window(handle));
    const char* current = webkit_web_view_get_uri(view);
    // When only the fragment changes no document loads, so the goal below must not expect one: the
    // wait would be for a load that never starts.
    const bool fragment_only = current != nullptr && webdriver::same_document(current, url);
    if (fragment_only && url == current) {
      // The window is there already: the view only scrolls to the fragment.
      webkit_web_view_load_uri(view, url.c_str());
      return done(Result<void, Failure>{});
    }
    // The starting function holds `url` by reference, so it may be called only while this closure
    // is still running.
    navigate_and_wait(
        view, NavigationGoal{url, !fragment_only, true}, strategy, timeout,
        [&url](WebKitWebView* v) { webkit_web_view_load_uri(v, url.c_str()); }, std::move(done));
  });
}

// Reloads the page or goes one step through its history, then waits as navigate does. Without an
// entry in that direction nothing happens, and the answer is success.
void AutomationBridge::traverse(const std::string& handle, webdriver::HistoryStep step,
                                webdriver::PageLoadStrategy strategy, std::chrono::milliseconds timeout,
                                std::function<void(Result<void, Failure>)> done) {
  shell::run_on_main([this, handle, step, strategy, timeout, done = std::move(done)]() mutable {
    WebKitWebView* view = shell_.web_view(handle);
    if (view == nullptr) return done(no_window(handle));
    using webdriver::HistoryStep;
    if (step == HistoryStep::Reload) {
      return navigate_and_wait(view, NavigationGoal{"", true}, strategy, timeout, webkit_web_view_reload,
                               std::move(done));
    }
    WebKitBackForwardList* history = webkit_web_view_get_back_forward_list(view);
    WebKitBackForwardListItem* target = step == HistoryStep::Back ? webkit_back_forward_list_get_back_item(history)
                                                                  : webkit_back_forward_list_get_forward_item(history);
    if (target == nullptr) return done(Result<void, Failure>{});
    const char* to = webkit_back_forward_list_item_get_uri(target);
    const char* from = webkit_web_view_get_uri(view);
    // Between entries of one document (their fragments differ) no page loads.
    NavigationGoal goal{to ? to : "", true};
    // A load is expected unless both addresses are known and belong to one document. They are
    // compared in both orders, and one match is enough.
    goal.loads = !(to && from && (webdriver::same_document(from, to) || webdriver::same_document(to, from)));
    navigate_and_wait(view, std::move(goal), strategy, timeout,
                      step == HistoryStep::Back ? webkit_web_view_go_back : webkit_web_view_go_forward,
                      std::move(done));
  });
}

// Captures the visible part of the page. The clip travels along in the SnapshotCall and is applied
// to the finished image, whose real size is known only then.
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

// Having no prompt open is an ordinary answer here, while answer_prompt and type_into_prompt treat
// it as a failure.
void AutomationBridge::prompt(const std::string& handle,
                              std::function<void(std::optional<webdriver::PromptState>)> done) {
  shell::run_on_main([handle, done = std::move(done)] {
    auto open = shell::current_native_prompt(handle);
    if (!open) return done(std::nullopt);
    done(webdriver::PromptState{open->text, kind_of(open->type), open->blocks_page});
  });
}

void AutomationBridge::answer_prompt(const std::string& handle, bool accept,
                                     std::function<void(Result<void, Failure>)> done) {
  shell::run_on_main([handle, accept, done = std::move(done)] {
    auto open = shell::current_native_prompt(handle);
    if (!open) return done(failure(code::no_such_alert, "no user prompt is open"));
    // Calling an empty std::function would throw. The text typed so far is passed on for a
    // dismissal too.
    if (open->answer) open->answer(accept, open->typed);
    done(Result<void, Failure>{});
  });
}

namespace {

// Calls `check` every 10 ms until it answers true or a second has gone by, then `done`.
void poll_until(std::function<bool()> check, std::function<void()> done) {
  struct Poll {
    std::function<bool()> check;
    std::function<void()> done;
    gint64 give_up_at;
  };
  // Belongs to the timer: the destroy function passed below deletes it when the source is removed,
  // after `done` has run.
  auto* poll = new Poll{std::move(check), std::move(done), g_get_monotonic_time() + G_USEC_PER_SEC};
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, 10,
      [](gpointer data) -> gboolean {
        auto* p = static_cast<Poll*>(data);
        // The check runs before the clock is looked at, so a result that arrives at the last
        // moment still counts. `done` is not told which of the two ended the wait; a caller that
        // needs to know has to find out itself.
        if (!p->check() && g_get_monotonic_time() < p->give_up_at) return G_SOURCE_CONTINUE;
        p->done();
        return G_SOURCE_REMOVE;
      },
      poll, [](gpointer data) { delete static_cast<Poll*>(data); });
}

}  // namespace

// Lets the opener's page open a pop-up and recognises the new window by a label that was not there
// before. The script's own result is not looked at; if no new label shows up within the second,
// the command fails.
void AutomationBridge::open_window(const std::string& opener, std::function<void(Result<std::string, Failure>)> done) {
  shell::run_on_main([this, opener, done = std::move(done)]() mutable {
    WebKitWebView* view = shell_.web_view(opener);
    if (view == nullptr) return done(no_window(opener));
    // Read before the script runs: a list taken later could already hold the new window, which
    // would then never be found.
    auto before = std::make_shared<std::vector<std::string>>(shell_.window_labels());
    // The page opens it, as a pop-up of its own: the window the shell makes for what a page opens.
    static constexpr char source[] = "window.open('about:blank', '_blank'); null";
    webkit_web_view_evaluate_javascript(view, source, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Shared because the check writes the label and the closing function reads it.
    auto found = std::make_shared<std::string>();
    poll_until(
        [this, before, found] {
          for (const auto& label : shell_.window_labels()) {
            if (std::find(before->begin(), before->end(), label) == before->end()) {
              *found = label;
              return true;
            }
          }
          return false;
        },
        [found, done = std::move(done)] {
          if (found->empty()) return done(failure(code::unknown_error, "the page could not open a new window"));
          done(*found);
        });
  });
}

void AutomationBridge::close_window(const std::string& handle, std::function<void(Result<void, Failure>)> done) {
  shell::run_on_main([this, handle, done = std::move(done)]() mutable {
    WebKitWebView* view = shell_.web_view(handle);
    if (view == nullptr) return done(no_window(handle));
    // The saved place is forgotten now, so that a later window with this handle does not take it
    // over.
    placed_.erase(handle);
    // As the page's own window.close(): its before-unload handlers run, then the window goes.
    webkit_web_view_try_close(view);
    // The wait has a limit, so a before-unload prompt that keeps the window open does not hold the
    // answer back.
    poll_until([this, handle] { return !shell_.has_window(handle); },
               [done = std::move(done)] { done(Result<void, Failure>{}); });
  });
}

// Changes the window's mode and, for Normal, its place and size. placed_ remembers where a window
// stood before it left Normal and which mode it is in now; a window in Normal mode has no lasting
// entry. The answer is the state read back after the change, except when minimizing, where it is
// put together here.
void AutomationBridge::set_window(const std::string& handle, webdriver::WindowMode mode,
                                  webdriver::WindowRectRequest rect,
                                  std::function<void(Result<webdriver::WindowState, Failure>)> done) {
  shell::run_on_main([this, handle, mode, rect, done = std::move(done)]() mutable {
    GtkWidget* toplevel = shell_.gtk_window(handle);
    auto now = state_of(handle);
    if (toplevel == nullptr || !now) return done(no_window(handle));
    using webdriver::WindowMode;
    GtkWindow* window = GTK_WINDOW(toplevel);
    Placed& placed = placed_[handle];
    const WindowMode was = placed.mode;
    // Minimizing hides the window, so it has to be shown again before another mode can take
    // effect.
    if (was == WindowMode::Minimized) gtk_widget_show_all(toplevel);
    // The place is saved only on leaving Normal. A window of 800x600 that is maximized and then
    // made fullscreen still has 800x600 saved, not its maximized size.
    if (was == WindowMode::Normal && mode != WindowMode::Normal) {
      placed = Placed{WindowMode::Normal, now->x, now->y, now->width, now->height};
    }
    int x = now->x, y = now->y, width = now->width, height = now->height;
    if (mode == WindowMode::Maximized || mode == WindowMode::Fullscreen) {
      // Maximized fills the work area, which leaves out panels and docks; fullscreen covers the
      // whole monitor.
      GdkMonitor* monitor =
          gdk_display_get_monitor_at_window(gtk_widget_get_display(toplevel), gtk_widget_get_window(toplevel));
      GdkRectangle area{0, 0, 0, 0};
      if (monitor != nullptr) {
        if (mode == WindowMode::Maximized)
          gdk_monitor_get_workarea(monitor, &area);
        else
          gdk_monitor_get_geometry(monitor, &area);
      }
      x = area.x;
      y = area.y;
      width = area.width;
      height = area.height;
      if (mode == WindowMode::Maximized)
        gtk_window_maximize(window);
      else
        gtk_window_fullscreen(window);
    } else if (mode == WindowMode::Normal) {
      if (was == WindowMode::Maximized) gtk_window_unmaximize(window);
      if (was == WindowMode::Fullscreen) gtk_window_unfullscreen(window);
      // Out of another mode the saved place is the starting point, and each field given in the
      // request then replaces its own value: with 800x600 saved and only a width of 1000
      // requested, the window becomes 1000x600.
      if (was != WindowMode::Normal) {
        x = placed.x;
        y = placed.y;
        width = placed.width;
        height = placed.height;
      }
      x = rect.x.value_or(x);
      y = rect.y.value_or(y);
      width = rect.width.value_or(width);
      height = rect.height.value_or(height);
    }
    placed.mode = mode;
    // This ends the life of `placed`, so the values Normal needs were copied to the locals
    // beforehand. The entry stays for Minimized, which still reads it below.
    if (mode == WindowMode::Normal) placed_.erase(handle);
    if (mode == WindowMode::Minimized) {
      // Out of maximized or fullscreen first, back to the place and size it had.
      if (was == WindowMode::Maximized) gtk_window_unmaximize(window);
      if (was == WindowMode::Fullscreen) gtk_window_unfullscreen(window);
      // `now` was read before the mode changed, so after maximized or fullscreen its rectangle is
      // replaced by the saved one.
      webdriver::WindowState state = *now;
      if (was == WindowMode::Maximized || was == WindowMode::Fullscreen) {
        gtk_window_move(window, placed.x, placed.y);
        gtk_window_resize(window, std::max(1, placed.width), std::max(1, placed.height));
        state.x = placed.x;
        state.y = placed.y;
        state.width = placed.width;
        state.height = placed.height;
      }
      // Hidden, as a window manager hides an iconified window: the page is no longer visible.
      gtk_window_iconify(window);
      gtk_widget_hide(toplevel);
      return done(state);
    }
    // GTK accepts only sizes above zero, hence the lower bound of 1.
    gtk_window_move(window, x, y);
    gtk_window_resize(window, std::max(1, width), std::max(1, height));
    // Moving and resizing are requests that the window manager carries out later and may alter.
    // The wait ends early when the rectangle fits or the window is gone, and the answer is what
    // the window really has by then.
    poll_until(
        [this, handle, x, y, width, height] {
          auto s = state_of(handle);
          return !s || (s->x == x && s->y == y && s->width == width && s->height == height);
        },
        [this, handle, done = std::move(done)] {
          auto s = state_of(handle);
          if (!s) return done(no_window(handle));
          done(*s);
        });
  });
}

// Only finds the view; print_to_pdf takes over `done` and gives the answer.
void AutomationBridge::print_pdf(const std::string& handle, webdriver::PrintOptions options,
                                 std::function<void(Result<std::vector<std::uint8_t>, Failure>)> done) {
  shell::run_on_main([this, handle, options = std::move(options), done = std::move(done)]() mutable {
    WebKitWebView* view = shell_.web_view(handle);
    if (view == nullptr) return done(no_window(handle));
    print_to_pdf(view, options, std::move(done));
  });
}

// Sends the events to the view and answers when the page has seen them, so that the client's next
// command meets their effect. The tally is read first, the events are sent when that reading is
// in, and poll_tally then waits for the difference.
void AutomationBridge::input(const std::string& handle, std::vector<webdriver::InputEvent> events,
                             std::function<void(Result<void, Failure>)> done) {
  shell::run_on_main([this, handle, events = std::move(events), done = std::move(done)]() mutable {
    WebKitWebView* view = shell_.web_view(handle);
    if (view == nullptr) return done(no_window(handle));
    auto wait = std::make_shared<InputWait>();
    wait->view = shell::retain(view);
    wait->done = std::move(done);
    read_tally(view, [wait, events = std::move(events)](Tally before) {
      long counted = 0;
      for (const auto& e : events) {
        send_input_event(wait->view.get(), e);
        if (e.kind == webdriver::InputEvent::Kind::PointerMove) {
          // Moves are not counted, since WebKit may join several into one; only the last position
          // is waited for.
          wait->move = std::pair{e.x, e.y};
        } else {
          ++counted;
        }
      }
      // With a tally of 12 before and two key events and a move sent, the wait is for 14. A page
      // without a tally gives -1, and together with the move cleared below the first poll then
      // answers.
      wait->events = before.events < 0 ? -1 : before.events + counted;
      if (before.events < 0) wait->move.reset();
      // The second starts after the sending, so a long list of events does not use it up.
      wait->give_up_at = g_get_monotonic_time() + G_USEC_PER_SEC;
      poll_tally(wait);
    });
  });
}

// Puts text into the open prompt and leaves it open; closing it is up to answer_prompt. A prompt
// that does not take the text is reported like a missing one.
void AutomationBridge::type_into_prompt(const std::string& handle, const std::string& text,
                                        std::function<void(Result<void, Failure>)> done) {
  shell::run_on_main([handle, text, done = std::move(done)] {
    auto open = shell::current_native_prompt(handle);
    if (!open || !shell::type_into_native_prompt(open->id, text)) {
      return done(failure(code::no_such_alert, "no user prompt is open"));
    }
    done(Result<void, Failure>{});
  });
}

}  // namespace sanvelora::automation
