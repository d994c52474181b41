#include "services/automation/navigation_wait.hh"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <memory>

#include "shell/gobject_ptr.hh"

namespace sanvelora::automation {

namespace {

namespace code = webdriver::code;
using webdriver::failure;
using webdriver::Failure;
using webdriver::PageLoadStrategy;

// Without a load started by then, none will come.
constexpr guint nothing_happened_ms = 1000;

struct Wait {
  std::function<void(Result<void, Failure>)> done;
  shell::GObjectPtr<WebKitWebView> view;
  NavigationGoal goal;
  PageLoadStrategy strategy = PageLoadStrategy::Normal;
  std::string address_before;
  bool started = false;
  bool finished = false;
  bool complete = false;  // the new document's readyState is "complete"
  bool asking = false;    // a question about readyState is on its way
  guint ask_again = 0;
  // Whether the wait is still on, for the answers of the page that come after it ended.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  guint timeout_ms = 0;
  gulong signals[5] = {};
  guint timeout = 0;
  guint grace = 0;
};

std::string address_of(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  return uri ? uri : "";
}

void finish(Wait* raw, Result<void, Failure> outcome) {
  std::unique_ptr<Wait> wait(raw);
  for (gulong id : wait->signals) {
    if (id != 0) g_signal_handler_disconnect(wait->view.get(), id);
  }
  if (wait->timeout != 0) g_source_remove(wait->timeout);
  if (wait->grace != 0) g_source_remove(wait->grace);
  if (wait->ask_again != 0) g_source_remove(wait->ask_again);
  *wait->alive = false;
  wait->done(std::move(outcome));
}

void ask_ready_state(Wait* wait);

// Whether the view has got where it was sent; finishes the wait when it has.
bool check(Wait* wait) {
  bool reached = false;
  if (wait->goal.loads) {
    // A new document: its own load (the view may end at another address, which the program
    // puts in place of a page a window may not show).
    // WebKit's end of the load can come before the document has got to "complete".
    if (wait->strategy == PageLoadStrategy::None) {
      reached = wait->started;
    } else if (!wait->goal.until_complete) {
      reached = wait->finished;
    } else if (wait->finished && !wait->complete) {
      ask_ready_state(wait);
    } else {
      reached = wait->complete;
    }
  } else {
    const std::string address = address_of(wait->view.get());
    reached = address == wait->goal.address || address != wait->address_before;
    if (wait->strategy != PageLoadStrategy::None) reached = reached && !webkit_web_view_is_loading(wait->view.get());
  }
  if (reached) finish(wait, Result<void, Failure>{});
  return reached;
}

struct ReadyStateQuestion {
  Wait* wait;
  std::weak_ptr<bool> alive;
};

gboolean on_ask_again(gpointer data) {
  auto* wait = static_cast<Wait*>(data);
  wait->ask_again = 0;
  check(wait);
  return G_SOURCE_REMOVE;
}

void on_ready_state(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ReadyStateQuestion> question(static_cast<ReadyStateQuestion*>(data));
  GError* raw = nullptr;
  shell::GObjectPtr<JSCValue> value(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &raw));
  shell::GErrorPtr error(raw);
  auto alive = question->alive.lock();
  if (!alive || !*alive) return;
  Wait* wait = question->wait;
  wait->asking = false;
  shell::GCharPtr state(value && jsc_value_is_string(value.get()) ? jsc_value_to_string(value.get()) : nullptr);
  if (state && std::string(state.get()) == "complete") {
    wait->complete = true;
    check(wait);
    return;
  }
  wait->ask_again = g_timeout_add(10, on_ask_again, wait);
}

void ask_ready_state(Wait* wait) {
  if (wait->asking || wait->ask_again != 0) return;
  wait->asking = true;
  static constexpr char source[] = "document.readyState";
  webkit_web_view_evaluate_javascript(wait->view.get(), source, -1, nullptr, nullptr, nullptr, on_ready_state,
                                      new ReadyStateQuestion{wait, wait->alive});
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* wait = static_cast<Wait*>(data);
  if (event == WEBKIT_LOAD_STARTED) {
    wait->started = true;
    wait->finished = false;
    wait->complete = false;
  } else if (event == WEBKIT_LOAD_FINISHED && wait->started) {
    wait->finished = true;
  }
  check(wait);
}

void on_changed(GObject*, GParamSpec*, gpointer data) { check(static_cast<Wait*>(data)); }

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
  auto* wait = static_cast<Wait*>(data);
  // A load that another one replaces is cancelled; only the failure of ours counts.
  if (wait->started && !g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) {
    finish(wait, failure(code::unknown_error, std::string("the page ") + (uri ? uri : "") +
                                                  " could not be loaded: " + (error ? error->message : "")));
  }
  return FALSE;
}

void on_view_destroyed(GtkWidget*, gpointer data) {
  finish(static_cast<Wait*>(data), failure(code::no_such_window, "the window closed while its page loaded"));
}

gboolean on_timeout(gpointer data) {
  auto* wait = static_cast<Wait*>(data);
  wait->timeout = 0;
  finish(wait,
         failure(code::timeout, "the navigation was not done within " + std::to_string(wait->timeout_ms) + " ms"));
  return G_SOURCE_REMOVE;
}

gboolean on_nothing_happened(gpointer data) {
  auto* wait = static_cast<Wait*>(data);
  wait->grace = 0;
  // No load started: the view moved within its document (a history entry a page pushed), or not
  // at all; either way nothing more comes.
  if (!wait->started && !webkit_web_view_is_loading(wait->view.get())) {
    finish(wait, Result<void, Failure>{});
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

void navigate_and_wait(WebKitWebView* view, NavigationGoal goal, PageLoadStrategy strategy,
                       std::chrono::milliseconds timeout, const std::function<void(WebKitWebView*)>& start,
                       std::function<void(Result<void, Failure>)> done) {
  auto owned = std::make_unique<Wait>();
  owned->done = std::move(done);
  owned->view = shell::retain(view);
  owned->goal = std::move(goal);
  owned->strategy = strategy;
  owned->address_before = address_of(view);
  owned->timeout_ms = static_cast<guint>(std::clamp<std::int64_t>(timeout.count(), 1, G_MAXUINT));
  Wait* wait = owned.release();  // owned by the signal handlers and timers until finish
  wait->signals[0] = g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), wait);
  wait->signals[1] = g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), wait);
  wait->signals[2] = g_signal_connect(view, "destroy", G_CALLBACK(on_view_destroyed), wait);
  wait->signals[3] = g_signal_connect(view, "notify::uri", G_CALLBACK(on_changed), wait);
  wait->signals[4] = g_signal_connect(view, "notify::is-loading", G_CALLBACK(on_changed), wait);
  wait->timeout = g_timeout_add(wait->timeout_ms, on_timeout, wait);
  wait->grace = g_timeout_add(nothing_happened_ms, on_nothing_happened, wait);
  start(view);
}

}  // namespace sanvelora::automation
