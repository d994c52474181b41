#include "services/webdriver/protocol.hh"

#include <algorithm>
#include <mutex>

#include <asio/post.hpp>
#include <asio/steady_timer.hpp>

#include "base/base64.hh"
#include "base/random_hex.hh"
#include "services/webdriver/chosen_files.hh"
#include "services/webdriver/navigation_target.hh"
#include "services/webdriver/page_script.hh"

namespace sanvelora::webdriver {

namespace {

using Json = nlohmann::json;
using std::chrono::milliseconds;

HttpResponse json_response(int status, const Json& body) {
  HttpResponse r;
  r.status = status;
  r.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
  return r;
}

HttpResponse error_response(const Failure& f) {
  Json value{{"error", f.code}, {"message", f.message}, {"stacktrace", ""}};
  if (f.prompt_text) value["data"] = {{"text", *f.prompt_text}};
  return json_response(http_status_for(f.code), Json{{"value", value}});
}

// The commands before which an open user prompt is handled (the W3C "handle any user prompts"
// step); the others work with the prompt open.
bool handles_prompts(Command command) {
  switch (command) {
    case Command::Status:
    case Command::NewSession:
    case Command::DeleteSession:
    case Command::GetTimeouts:
    case Command::SetTimeouts:
    case Command::GetWindowHandle:
    case Command::SwitchToWindow:
    case Command::GetWindowHandles:
    case Command::DismissAlert:
    case Command::AcceptAlert:
    case Command::GetAlertText:
    case Command::SendAlertText:
    case Command::GetLog:
    case Command::GetLogTypes: return false;
    default: return true;
  }
}

Failure unexpected_alert(const PromptState& prompt) {
  Failure f = failure(code::unexpected_alert_open, "a user prompt is open: \"" + prompt.text + "\"");
  f.prompt_text = prompt.text;
  return f;
}

// A window's place and size, as Get Window Rect and the commands that change them answer it.
Json rect_json(const WindowState& s) { return Json{{"x", s.x}, {"y", s.y}, {"width", s.width}, {"height", s.height}}; }

// The document part of an element reference ("<document>.<number>").
std::string document_of(const std::string& reference) {
  const auto dot = reference.rfind('.');
  return dot == std::string::npos ? std::string() : reference.substr(0, dot);
}

// How long a page operation other than a script may take before its command answers "timeout".
constexpr milliseconds page_answer_limit{30'000};
// What a script is given beyond its timeout, in which the page answers "script timeout" itself.
constexpr milliseconds script_grace{2'000};

// A text member of the request body, or "invalid argument".
Result<std::string, Failure> text_member(const Json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || !it->is_string()) {
    return failure(code::invalid_argument, std::string("the request must give `") + key + "` as a string");
  }
  return it->get<std::string>();
}

bool known_strategy(const std::string& using_) {
  return using_ == "css selector" || using_ == "link text" || using_ == "partial link text" || using_ == "tag name" ||
         using_ == "xpath";
}

constexpr milliseconds poll_interval{50};
// Before a page command, a page that is still loading is waited for at most this long; the
// command then runs whatever the state (a navigation command has its own page-load timeout).
constexpr milliseconds settle_limit{10'000};

}  // namespace

// Answers from the Browser are posted to the io_context through here; once the protocol is gone
// they are dropped instead.
struct Protocol::Mailbox {
  std::mutex mutex;
  asio::io_context* io = nullptr;

  void post(std::function<void()> fn) {
    std::lock_guard lock(mutex);
    if (io != nullptr) asio::post(*io, std::move(fn));
  }
  void close() {
    std::lock_guard lock(mutex);
    io = nullptr;
  }
};

Protocol::Protocol(Browser& browser, asio::io_context& io, ServerIdentity identity)
    : browser_(browser), io_(io), identity_(std::move(identity)), mailbox_(std::make_shared<Mailbox>()) {
  mailbox_->io = &io_;
}

Protocol::~Protocol() { mailbox_->close(); }

template <class T>
std::function<void(T)> Protocol::on_io(std::function<void(T)> fn) {
  return [mailbox = mailbox_, fn = std::move(fn)](T value) {
    mailbox->post([fn, value = std::move(value)]() mutable { fn(std::move(value)); });
  };
}

void Protocol::after(milliseconds delay, std::function<void()> fn) {
  auto timer = std::make_shared<asio::steady_timer>(io_, delay);
  timer->async_wait([timer, fn = std::move(fn)](const asio::error_code& ec) {
    if (!ec) fn();
  });
}

milliseconds Protocol::page_load_timeout() const {
  return milliseconds(session_ ? session_->timeouts.page_load : Timeouts{}.page_load);
}

void Protocol::handle(const HttpRequest& request, Respond respond) {
  const std::string path = request.path();
  auto lookup = match_route(request.method, path);
  if (!lookup.match) {
    if (lookup.error.kind == RouteError::Kind::UnknownMethod) {
      respond(
          error_response(failure(code::unknown_method, "the method " + request.method + " is not used with " + path)));
    } else {
      respond(error_response(failure(code::unknown_command, "no WebDriver command is at " + path)));
    }
    return;
  }
  Json body = Json::object();
  if (request.method == "POST" && request.body.find_first_not_of(" \t\r\n") != std::string::npos) {
    body = Json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
      respond(error_response(failure(code::invalid_argument, "the request body must be a JSON object")));
      return;
    }
  }
  Call call{std::move(*lookup.match), std::move(body), [respond](Result<Json, Failure> r) {
              respond(r ? json_response(200, Json{{"value", r.value()}}) : error_response(r.error()));
            }};
  const Command command = call.route.command;
  if (command != Command::Status && command != Command::NewSession && !session_is(call.route.session_id)) {
    call.done(failure(code::invalid_session_id, "no session has the id `" + call.route.session_id + "`"));
    return;
  }
  if (!handles_prompts(command)) return dispatch(std::move(call));
  const std::string session_id = call.route.session_id;
  handle_prompts([this, session_id, call = std::move(call)](Result<void, Failure> handled) mutable {
    if (!handled) return call.done(handled.error());
    if (!session_is(session_id)) return call.done(failure(code::invalid_session_id, "the session has ended"));
    dispatch(std::move(call));
  });
}

void Protocol::handle_prompts(std::function<void(Result<void, Failure>)> then) {
  const std::string handle = session_->window;
  const PromptBehavior behavior = session_->prompts;
  const bool beside_program_boxes = session_->beside_program_boxes;
  browser_.prompt(handle, on_io<std::optional<PromptState>>(
                              [this, handle, behavior, beside_program_boxes, then](std::optional<PromptState> open) {
                                if (!open || (beside_program_boxes && !open->holds_page))
                                  return then(Result<void, Failure>{});
                                const PromptAction action = behavior.for_kind(open->kind);
                                Failure unexpected = unexpected_alert(*open);
                                if (action == PromptAction::Ignore) return then(unexpected);
                                browser_.answer_prompt(
                                    handle, accepts(action),
                                    on_io<Result<void, Failure>>([action, unexpected, then](Result<void, Failure>) {
                                      // A box that closed meanwhile is handled as well as one this closed.
                                      if (notifies(action)) return then(unexpected);
                                      then(Result<void, Failure>{});
                                    }));
                              }));
}

void Protocol::dispatch(Call call) {
  switch (call.route.command) {
    case Command::Status: return status(std::move(call));
    case Command::NewSession: return new_session(std::move(call));
    case Command::DeleteSession: session_.reset(); return call.done(Json(nullptr));
    case Command::GetTimeouts: return call.done(timeouts_json(session_->timeouts));
    case Command::SetTimeouts: {
      auto t = apply_timeouts(call.body, session_->timeouts);
      if (!t) return call.done(t.error());
      session_->timeouts = t.value();
      return call.done(Json(nullptr));
    }
    case Command::Navigate: return navigate(std::move(call));
    case Command::Back: return traverse(std::move(call), HistoryStep::Back);
    case Command::Forward: return traverse(std::move(call), HistoryStep::Forward);
    case Command::Refresh: return traverse(std::move(call), HistoryStep::Reload);
    case Command::GetCurrentUrl:
    case Command::GetTitle:
    case Command::GetWindowHandle:
    case Command::GetWindowRect: {
      const Command command = call.route.command;
      return current_window([command, done = call.done](Result<WindowState, Failure> w) {
        if (!w) return done(w.error());
        const WindowState& s = w.value();
        if (command == Command::GetCurrentUrl) return done(Json(s.url));
        if (command == Command::GetTitle) return done(Json(s.title));
        if (command == Command::GetWindowHandle) return done(Json(s.handle));
        done(rect_json(s));
      });
    }
    case Command::CloseWindow: return close_window(std::move(call));
    case Command::NewWindow: return new_window(std::move(call));
    case Command::SetWindowRect: return set_window(std::move(call), WindowMode::Normal);
    case Command::MaximizeWindow: return set_window(std::move(call), WindowMode::Maximized);
    case Command::MinimizeWindow: return set_window(std::move(call), WindowMode::Minimized);
    case Command::FullscreenWindow: return set_window(std::move(call), WindowMode::Fullscreen);
    case Command::SwitchToWindow: return switch_to_window(std::move(call));
    case Command::GetWindowHandles:
      return browser_.windows(on_io<std::vector<WindowState>>([done = call.done](std::vector<WindowState> ws) {
        Json handles = Json::array();
        for (const auto& w : ws) handles.push_back(w.handle);
        done(handles);
      }));
    case Command::SwitchToFrame: return switch_to_frame(std::move(call));
    case Command::SwitchToParentFrame:
      if (!session_->frame.empty()) session_->frame.erase(session_->frame.size() - 1);
      return call.done(Json(nullptr));
    case Command::FindElement: return find_elements(std::move(call), false, From::Document);
    case Command::FindElements: return find_elements(std::move(call), true, From::Document);
    case Command::FindElementFromElement: return find_elements(std::move(call), false, From::Element);
    case Command::FindElementsFromElement: return find_elements(std::move(call), true, From::Element);
    case Command::FindElementFromShadowRoot: return find_elements(std::move(call), false, From::ShadowRoot);
    case Command::FindElementsFromShadowRoot: return find_elements(std::move(call), true, From::ShadowRoot);
    case Command::GetElementShadowRoot: return element_op(std::move(call), "shadowRoot");
    case Command::GetComputedRole:
    case Command::GetComputedLabel: {
      Json request{{"op", call.route.command == Command::GetComputedRole ? "computedRole" : "computedLabel"},
                   {"id", call.route.element_id}};
      return run_page(std::move(request), std::nullopt, call.done, true);
    }
    case Command::GetActiveElement: return element_op(std::move(call), "active");
    case Command::IsElementSelected: return element_op(std::move(call), "selected");
    case Command::GetElementAttribute: return element_op(std::move(call), "attribute");
    case Command::GetElementProperty: return element_op(std::move(call), "property");
    case Command::GetElementCss: return element_op(std::move(call), "css");
    case Command::GetElementText: return element_op(std::move(call), "text");
    case Command::GetElementTagName: return element_op(std::move(call), "name");
    case Command::GetElementRect: return element_op(std::move(call), "rect");
    case Command::IsElementEnabled: return element_op(std::move(call), "enabled");
    case Command::IsElementDisplayed: return element_op(std::move(call), "displayed");
    case Command::ElementClick: return element_op(std::move(call), "click");
    case Command::ElementClear: return element_op(std::move(call), "clear");
    case Command::ElementSendKeys: return send_keys(std::move(call));
    case Command::GetPageSource: return element_op(std::move(call), "source");
    case Command::ExecuteScript: return execute(std::move(call), false);
    case Command::ExecuteAsyncScript: return execute(std::move(call), true);
    case Command::DismissAlert:
    case Command::AcceptAlert:
    case Command::GetAlertText:
    case Command::SendAlertText: return alert(std::move(call));
    case Command::TakeScreenshot: return screenshot(std::move(call), false);
    case Command::TakeElementScreenshot: return screenshot(std::move(call), true);
    case Command::GetLog: return console_log(std::move(call));
    case Command::GetLogTypes: return call.done(Json::array({"browser"}));
    case Command::GetAllCookies:
    case Command::GetNamedCookie:
    case Command::AddCookie:
    case Command::DeleteCookie:
    case Command::DeleteAllCookies: return cookies(std::move(call));
    case Command::PrintPage: {
      auto options = read_print_options(call.body);
      if (!options) return call.done(options.error());
      return browser_.print_pdf(session_->window, std::move(options).value(),
                                on_io<Result<std::vector<std::uint8_t>, Failure>>(
                                    [done = call.done](Result<std::vector<std::uint8_t>, Failure> pdf) {
                                      if (!pdf) return done(pdf.error());
                                      done(Json(base64_encode(pdf.value())));
                                    }));
    }
    case Command::PerformActions: return perform_actions(std::move(call));
    case Command::ReleaseActions: return release_actions(std::move(call));
  }
}

void Protocol::status(Call call) {
  browser_.windows(on_io<std::vector<WindowState>>([this, done = call.done](std::vector<WindowState> ws) {
    const bool ready = !ws.empty() && !session_;
    const char* message = ready      ? "ready for a new session"
                          : session_ ? "a session is open, and only one is served at a time"
                                     : "the program has no window yet";
    done(Json{{"ready", ready}, {"message", message}});
  }));
}

void Protocol::new_session(Call call) {
  if (session_) {
    return call.done(failure(code::session_not_created, "a session is already open; end it before starting another"));
  }
  auto matched = match_capabilities(call.body, identity_);
  if (!matched) return call.done(matched.error());
  // The session is taken at once, so that a second New Session meanwhile is refused.
  const MatchedCapabilities& m = matched.value();
  session_.emplace();
  session_->id = random_hex(32);
  session_->timeouts = m.timeouts;
  session_->page_load = m.page_load;
  session_->prompts = m.prompts;
  session_->beside_program_boxes = m.beside_program_boxes;
  const auto deadline = Clock::now() + milliseconds(session_->timeouts.page_load);
  start_in_window(session_->id, std::move(matched.value().answer), deadline, call.done);
}

// A session starts in the main window (or the first there is) once its page has loaded.
void Protocol::start_in_window(std::string session_id, Json answer, Clock::time_point deadline, Done done) {
  browser_.windows(
      on_io<std::vector<WindowState>>([this, session_id, answer, deadline, done](std::vector<WindowState> ws) {
        if (!session_is(session_id))
          return done(failure(code::session_not_created, "the session was ended while it started"));
        auto chosen = std::find_if(ws.begin(), ws.end(), [](const WindowState& w) { return w.handle == "main"; });
        if (chosen == ws.end() && !ws.empty()) chosen = ws.begin();
        const bool settled = chosen != ws.end() && !chosen->loading;
        if (!settled && Clock::now() < deadline) {
          after(poll_interval, [=, this] { start_in_window(session_id, answer, deadline, done); });
          return;
        }
        if (chosen == ws.end()) {
          session_.reset();
          return done(failure(code::session_not_created, "the program has no window to drive"));
        }
        session_->window = chosen->handle;
        done(Json{{"sessionId", session_id}, {"capabilities", answer}});
      }));
}

void Protocol::current_window(std::function<void(Result<WindowState, Failure>)> then) {
  const std::string handle = session_->window;
  browser_.windows(on_io<std::vector<WindowState>>([handle, then](std::vector<WindowState> ws) {
    auto it = std::find_if(ws.begin(), ws.end(), [&](const WindowState& w) { return w.handle == handle; });
    if (it == ws.end()) return then(failure(code::no_such_window, "the window `" + handle + "` has been closed"));
    then(*it);
  }));
}

void Protocol::when_loaded(const std::string& handle, Clock::time_point deadline,
                           std::function<void(Result<void, Failure>)> then) {
  browser_.windows(on_io<std::vector<WindowState>>([this, handle, deadline, then](std::vector<WindowState> ws) {
    auto it = std::find_if(ws.begin(), ws.end(), [&](const WindowState& w) { return w.handle == handle; });
    if (it == ws.end()) return then(failure(code::no_such_window, "the window `" + handle + "` has been closed"));
    if (!it->loading || Clock::now() >= deadline) return then(Result<void, Failure>{});
    after(poll_interval, [=, this] { when_loaded(handle, deadline, then); });
  }));
}

void Protocol::run_page(Json request, std::optional<std::string> user_script, Done done_once, bool accessibility) {
  const std::string handle = session_->window;
  const auto deadline = Clock::now() + std::min(settle_limit, page_load_timeout());
  // The page's answer or the deadline, whichever comes first, answers the command.
  auto answered = std::make_shared<bool>(false);
  Done done = [answered, done_once](Result<Json, Failure> r) {
    if (*answered) return;
    *answered = true;
    done_once(std::move(r));
  };
  const bool script = user_script.has_value();
  std::optional<milliseconds> limit = page_answer_limit;
  if (script) {
    const auto& script_limit = session_->timeouts.script;
    limit = script_limit ? std::optional(milliseconds(*script_limit) + script_grace) : std::nullopt;
  }
  const std::string session_id = session_->id;
  when_loaded(
      handle, deadline,
      [this, session_id, handle, request, user_script, script, limit, accessibility,
       done](Result<void, Failure> ready) mutable {
        if (!ready) return done(ready.error());
        if (limit) {
          after(*limit, [done, script, limit] {
            done(failure(script ? code::script_timeout : code::timeout,
                         "the page did not answer within " + std::to_string(limit->count()) + " ms"));
          });
        }
        request["handle"] = handle;
        std::string body = page_function(user_script, accessibility);
        if (session_is(session_id) && !session_->frame.empty()) body = frame_function(session_->frame.dump(), body);
        browser_.call_function(
            handle, body, request.dump(-1, ' ', false, Json::error_handler_t::replace),
            on_io<Result<std::string, Failure>>([this, session_id, script, done](Result<std::string, Failure> r) {
              // A user prompt that opened while a script ran ends the script's command with null.
              if (!r && r.error().code == code::unexpected_alert_open && script) return done(Json(nullptr));
              if (!r) return done(r.error());
              Json answer = Json::parse(r.value(), nullptr, false);
              if (answer.is_discarded() || !answer.is_object()) {
                return done(
                    failure(code::javascript_error, "the page answered something other than the command's result"));
              }
              const bool ours = session_is(session_id);
              if (auto e = answer.find("error"); e != answer.end() && e->is_string()) {
                std::string error = e->get<std::string>();
                // A reference the page does not know is stale when it was handed out for an earlier
                // document, unknown otherwise.
                if (auto unknown = answer.find("unknownReference");
                    ours && (error == code::no_such_element || error == code::no_such_shadow_root) &&
                    unknown != answer.end() && unknown->is_string() &&
                    session_->documents.count(document_of(unknown->get<std::string>())) != 0) {
                  const bool shadow = error == code::no_such_shadow_root;
                  return done(failure(shadow ? code::detached_shadow_root : code::stale_element_reference,
                                      std::string(shadow ? "the shadow root " : "the element ") +
                                          unknown->get<std::string>() + " belongs to a page no longer shown"));
                }
                return done(failure(std::move(error), answer.value("message", std::string())));
              }
              Json value = answer.contains("value") ? answer["value"] : Json(nullptr);
              if (ours) note_references(value);
              done(std::move(value));
            }));
      });
}

void Protocol::note_references(const Json& value) {
  if (value.is_array()) {
    for (const auto& v : value) note_references(v);
  } else if (value.is_object()) {
    for (const char* key : {element_key, shadow_root_key}) {
      if (auto it = value.find(key); it != value.end() && it->is_string()) {
        session_->documents.insert(document_of(it->get<std::string>()));
      }
    }
    for (const auto& [k, v] : value.items()) note_references(v);
  }
}

void Protocol::navigate(Call call) {
  auto url = text_member(call.body, "url");
  if (!url) return call.done(url.error());
  auto target = navigation_target(url.value());
  if (!target) return call.done(target.error());
  session_->frame = Json::array();
  browser_.navigate(session_->window, target.value(), session_->page_load, page_load_timeout(),
                    on_io<Result<void, Failure>>([done = call.done](Result<void, Failure> r) {
                      if (!r) return done(r.error());
                      done(Json(nullptr));
                    }));
}

void Protocol::traverse(Call call, HistoryStep step) {
  session_->frame = Json::array();
  browser_.traverse(session_->window, step, session_->page_load, page_load_timeout(),
                    on_io<Result<void, Failure>>([done = call.done](Result<void, Failure> r) {
                      if (!r) return done(r.error());
                      done(Json(nullptr));
                    }));
}

void Protocol::switch_to_window(Call call) {
  auto handle = text_member(call.body, "handle");
  if (!handle) return call.done(handle.error());
  const std::string session_id = session_->id;
  browser_.windows(on_io<std::vector<WindowState>>(
      [this, session_id, wanted = handle.value(), done = call.done](std::vector<WindowState> ws) {
        const bool exists = std::any_of(ws.begin(), ws.end(), [&](const WindowState& w) { return w.handle == wanted; });
        if (!exists) return done(failure(code::no_such_window, "no window has the handle `" + wanted + "`"));
        if (!session_is(session_id)) return done(failure(code::invalid_session_id, "the session has ended"));
        session_->window = wanted;
        session_->frame = Json::array();
        done(Json(nullptr));
      }));
}

void Protocol::find_elements(Call call, bool many, From from) {
  auto using_ = text_member(call.body, "using");
  if (!using_) return call.done(using_.error());
  auto value = text_member(call.body, "value");
  if (!value) return call.done(value.error());
  if (!known_strategy(using_.value())) {
    return call.done(failure(code::invalid_argument, "unknown location strategy `" + using_.value() + "`"));
  }
  Json request{{"op", "find"}, {"using", using_.value()}, {"value", value.value()}, {"many", many}};
  if (from == From::Element) request["from"] = call.route.element_id;
  if (from == From::ShadowRoot) {
    if (using_.value() == "xpath") {
      return call.done(failure(code::invalid_argument, "XPath does not search inside a shadow root"));
    }
    request["fromShadow"] = call.route.element_id;
  }
  const auto deadline = Clock::now() + milliseconds(session_->timeouts.implicit);
  find(session_->id, std::move(request), deadline, call.done);
}

// Searches until something is found or the implicit-wait time is over.
void Protocol::find(std::string session_id, Json request, Clock::time_point deadline, Done done) {
  run_page(request, std::nullopt, [this, session_id, request, deadline, done](Result<Json, Failure> r) {
    if (!r) return done(r.error());
    const Json& found = r.value();
    if (!found.is_array())
      return done(failure(code::unknown_error, "the page answered the search with something other than a list"));
    const bool many = request.value("many", false);
    if (!found.empty() || Clock::now() >= deadline) {
      if (many) return done(found);
      if (found.empty()) {
        return done(failure(code::no_such_element, "no element matches the " + request.value("using", std::string()) +
                                                       " `" + request.value("value", std::string()) + "`"));
      }
      return done(found[0]);
    }
    if (!session_is(session_id)) return done(failure(code::invalid_session_id, "the session has ended"));
    after(poll_interval, [=, this] { find(session_id, request, deadline, done); });
  });
}

void Protocol::element_op(Call call, const char* op) {
  Json request{{"op", op}};
  if (!call.route.element_id.empty()) request["id"] = call.route.element_id;
  if (!call.route.name.empty()) request["name"] = call.route.name;
  run_page(std::move(request), std::nullopt, call.done);
}

void Protocol::send_keys(Call call) {
  auto text = text_member(call.body, "text");
  if (!text) return call.done(text.error());
  const std::string element = call.route.element_id;
  const std::string session_id = session_->id;
  run_page(
      Json{{"op", "sendKeys"}, {"id", element}, {"text", text.value()}}, std::nullopt,
      [this, session_id, element, keys = text.value(), done = call.done](Result<Json, Failure> r) {
        // A file input: the keys name files, which are read here and given to the page.
        if (r || r.error().code != "file input") return done(std::move(r));
        auto files = read_chosen_files(keys, r.error().message == "multiple");
        if (!files) return done(files.error());
        if (!session_is(session_id)) return done(failure(code::invalid_session_id, "the session has ended"));
        run_page(Json{{"op", "setFiles"}, {"id", element}, {"files", std::move(files).value()}}, std::nullopt, done);
      });
}

void Protocol::execute(Call call, bool async) {
  auto script = text_member(call.body, "script");
  if (!script) return call.done(script.error());
  Json args = Json::array();
  if (auto it = call.body.find("args"); it != call.body.end()) {
    if (!it->is_array()) return call.done(failure(code::invalid_argument, "the script's `args` must be a list"));
    args = *it;
  }
  const auto& limit = session_->timeouts.script;
  Json request{{"op", async ? "executeAsync" : "execute"},
               {"args", std::move(args)},
               {"timeout", limit ? Json(*limit) : Json(nullptr)}};
  run_page(std::move(request), script.value(), call.done);
}

void Protocol::alert(Call call) {
  const Command command = call.route.command;
  const std::string handle = session_->window;
  const Done done = call.done;
  auto answered = on_io<Result<void, Failure>>([done](Result<void, Failure> r) {
    if (!r) return done(r.error());
    done(Json(nullptr));
  });
  if (command == Command::AcceptAlert || command == Command::DismissAlert) {
    return browser_.answer_prompt(handle, command == Command::AcceptAlert, answered);
  }
  std::string text;
  if (command == Command::SendAlertText) {
    auto given = text_member(call.body, "text");
    if (!given) return done(given.error());
    text = given.value();
  }
  browser_.prompt(handle, on_io<std::optional<PromptState>>([this, command, handle, text, done,
                                                             answered](std::optional<PromptState> prompt) {
                    if (!prompt) return done(failure(code::no_such_alert, "no user prompt is open"));
                    if (command == Command::GetAlertText) return done(Json(prompt->text));
                    if (prompt->kind == PromptKind::BeforeUnload) {
                      return done(failure(code::unsupported_operation, "a before-unload prompt takes no text"));
                    }
                    if (prompt->kind != PromptKind::Prompt) {
                      return done(failure(code::element_not_interactable,
                                          "the open box is a message or a confirmation and takes no text"));
                    }
                    browser_.type_into_prompt(handle, text, answered);
                  }));
}

void Protocol::screenshot(Call call, bool of_element) {
  const std::string handle = session_->window;
  auto shoot = [this, handle](std::optional<ClipRect> clip, Done done) {
    browser_.snapshot(
        handle, clip,
        on_io<Result<std::vector<std::uint8_t>, Failure>>([done](Result<std::vector<std::uint8_t>, Failure> png) {
          if (!png) return done(png.error());
          done(Json(base64_encode(png.value())));
        }));
  };
  if (!of_element) {
    const auto deadline = Clock::now() + std::min(settle_limit, page_load_timeout());
    when_loaded(handle, deadline, [shoot, done = call.done](Result<void, Failure> ready) {
      if (!ready) return done(ready.error());
      shoot(std::nullopt, done);
    });
    return;
  }
  run_page(Json{{"op", "visibleRect"}, {"id", call.route.element_id}}, std::nullopt,
           [shoot, done = call.done](Result<Json, Failure> rect) {
             if (!rect) return done(rect.error());
             const Json& r = rect.value();
             if (!r.is_object())
               return done(failure(code::unable_to_capture_screen, "the element's place on the page is unknown"));
             shoot(ClipRect{r.value("x", 0.0), r.value("y", 0.0), r.value("width", 0.0), r.value("height", 0.0)}, done);
           });
}

void Protocol::console_log(Call call) {
  if (auto type = call.body.find("type"); type != call.body.end() && !(type->is_string() && *type == "browser")) {
    return call.done(failure(code::invalid_argument, "only the log type \"browser\" is kept"));
  }
  browser_.take_console(
      session_->window, on_io<std::vector<ConsoleEntry>>([done = call.done](std::vector<ConsoleEntry> entries) {
        Json out = Json::array();
        for (const auto& e : entries) {
          out.push_back(
              {{"level", e.level}, {"message", e.message}, {"timestamp", e.timestamp}, {"source", "console-api"}});
        }
        done(out);
      }));
}

namespace {

bool is_one_of(const std::string& key, const char* left, const char* right) { return key == left || key == right; }

void set_modifiers(InputEvent& e, const std::vector<std::string>& keys_down, const std::vector<int>& buttons_down) {
  for (const auto& k : keys_down) {
    e.shift = e.shift || is_one_of(k, "\uE008", "\uE050");
    e.ctrl = e.ctrl || is_one_of(k, "\uE009", "\uE051");
    e.alt = e.alt || is_one_of(k, "\uE00A", "\uE052");
    e.meta = e.meta || is_one_of(k, "\uE03D", "\uE053");
  }
  for (int b : buttons_down) e.buttons |= 1u << b;
}

}  // namespace

std::vector<InputEvent> Protocol::events_of(const Tick& tick,
                                            const std::map<std::string, std::pair<double, double>>& centres) {
  std::vector<InputEvent> events;
  Session& s = *session_;
  for (const Action& a : tick) {
    InputEvent e;
    switch (a.type) {
      case ActionType::Pause:
      case ActionType::PointerCancel: continue;
      case ActionType::KeyDown:
        if (std::find(s.keys_down.begin(), s.keys_down.end(), a.key) != s.keys_down.end()) continue;
        s.keys_down.push_back(a.key);
        e.kind = InputEvent::Kind::KeyDown;
        e.key = a.key;
        break;
      case ActionType::KeyUp: {
        auto it = std::find(s.keys_down.begin(), s.keys_down.end(), a.key);
        if (it == s.keys_down.end()) continue;
        s.keys_down.erase(it);
        e.kind = InputEvent::Kind::KeyUp;
        e.key = a.key;
        break;
      }
      case ActionType::PointerDown:
        if (std::find(s.buttons_down.begin(), s.buttons_down.end(), a.button) != s.buttons_down.end()) continue;
        e.kind = InputEvent::Kind::PointerDown;
        e.button = a.button;
        e.x = s.pointer_x;
        e.y = s.pointer_y;
        set_modifiers(e, s.keys_down, s.buttons_down);
        s.buttons_down.push_back(a.button);
        events.push_back(e);
        continue;
      case ActionType::PointerUp: {
        auto it = std::find(s.buttons_down.begin(), s.buttons_down.end(), a.button);
        if (it == s.buttons_down.end()) continue;
        e.kind = InputEvent::Kind::PointerUp;
        e.button = a.button;
        e.x = s.pointer_x;
        e.y = s.pointer_y;
        set_modifiers(e, s.keys_down, s.buttons_down);
        s.buttons_down.erase(it);
        events.push_back(e);
        continue;
      }
      case ActionType::PointerMove:
      case ActionType::Scroll: {
        double x = a.x;
        double y = a.y;
        if (a.origin.kind == Origin::Kind::Pointer) {
          x += s.pointer_x;
          y += s.pointer_y;
        } else if (a.origin.kind == Origin::Kind::Element) {
          const auto& centre = centres.at(a.origin.element);
          x += centre.first;
          y += centre.second;
        }
        e.x = x;
        e.y = y;
        if (a.type == ActionType::PointerMove) {
          e.kind = InputEvent::Kind::PointerMove;
          s.pointer_x = x;
          s.pointer_y = y;
        } else {
          e.kind = InputEvent::Kind::Scroll;
          e.delta_x = static_cast<double>(a.delta_x);
          e.delta_y = static_cast<double>(a.delta_y);
        }
        break;
      }
    }
    set_modifiers(e, s.keys_down, s.buttons_down);
    events.push_back(std::move(e));
  }
  return events;
}

void Protocol::switch_to_frame(Call call) {
  auto id = call.body.find("id");
  if (id == call.body.end()) return call.done(failure(code::invalid_argument, "the request must give `id`"));
  if (id->is_null()) {
    session_->frame = Json::array();
    return call.done(Json(nullptr));
  }
  Json step;
  if (id->is_number_integer() && id->get<std::int64_t>() >= 0 && id->get<std::int64_t>() <= 65535) {
    step = id->get<std::int64_t>();
  } else if (id->is_object() && id->contains(element_key) && (*id)[element_key].is_string()) {
    step = (*id)[element_key];
  } else {
    return call.done(failure(code::invalid_argument, "`id` must be null, a number from 0 to 65535 or an element"));
  }
  // The page checks that the frame is there (an element must be a frame element), in the
  // current frame, before it becomes the current one.
  const std::string session_id = session_->id;
  run_page(Json{{"op", "frame"}, {"step", step}}, std::nullopt,
           [this, session_id, step, done = call.done](Result<Json, Failure> r) {
             if (!r) return done(r.error());
             if (!session_is(session_id)) return done(failure(code::invalid_session_id, "the session has ended"));
             session_->frame.push_back(step);
             done(Json(nullptr));
           });
}

// The program's pages are of its own scheme, which keeps no cookies: each document is what W3C
// calls cookie-averse. Its cookie list is empty, so the commands answer as for one.
void Protocol::cookies(Call call) {
  const Command command = call.route.command;
  if (command == Command::AddCookie) {
    auto cookie = call.body.find("cookie");
    if (cookie == call.body.end() || !cookie->is_object() || !cookie->contains("name") ||
        !(*cookie)["name"].is_string() || !cookie->contains("value") || !(*cookie)["value"].is_string()) {
      return call.done(failure(code::invalid_argument, "the request must give `cookie` with a `name` and a `value`"));
    }
  }
  current_window([command, done = call.done](Result<WindowState, Failure> w) {
    if (!w) return done(w.error());
    switch (command) {
      case Command::GetAllCookies: return done(Json::array());
      case Command::GetNamedCookie: return done(failure(code::no_such_cookie, "the page has no cookies"));
      case Command::AddCookie:
        return done(failure(code::invalid_cookie_domain,
                            "the program's pages (" + w.value().url + ") keep no cookies: their scheme has none"));
      default: return done(Json(nullptr));
    }
  });
}

void Protocol::new_window(Call call) {
  if (auto type = call.body.find("type"); type != call.body.end() && !type->is_null() && !type->is_string()) {
    return call.done(failure(code::invalid_argument, "`type` must be \"tab\" or \"window\""));
  }
  browser_.open_window(session_->window,
                       on_io<Result<std::string, Failure>>([done = call.done](Result<std::string, Failure> handle) {
                         if (!handle) return done(handle.error());
                         done(Json{{"handle", handle.value()}, {"type", "window"}});
                       }));
}

void Protocol::close_window(Call call) {
  const std::string session_id = session_->id;
  const std::string handle = session_->window;
  browser_.windows(
      on_io<std::vector<WindowState>>([this, session_id, handle, done = call.done](std::vector<WindowState> ws) {
        Json left = Json::array();
        bool found = false;
        for (const auto& w : ws) {
          if (w.handle == handle)
            found = true;
          else
            left.push_back(w.handle);
        }
        if (!found) return done(failure(code::no_such_window, "the window `" + handle + "` has been closed"));
        if (left.empty()) {
          // The last window: the program ends with it, so the answer goes first, the session ends,
          // and the window closes a moment later.
          if (session_is(session_id)) session_.reset();
          done(left);
          after(milliseconds(200), [this, handle] { browser_.close_window(handle, [](Result<void, Failure>) {}); });
          return;
        }
        browser_.close_window(handle, on_io<Result<void, Failure>>([done, left](Result<void, Failure> closed) {
                                if (!closed) return done(closed.error());
                                done(left);
                              }));
      }));
}

void Protocol::set_window(Call call, WindowMode mode) {
  WindowRectRequest rect;
  if (mode == WindowMode::Normal) {
    struct Member {
      const char* key;
      std::optional<int>* into;
      std::int64_t low;
    };
    const Member members[] = {{"x", &rect.x, -(std::int64_t{1} << 31)},
                              {"y", &rect.y, -(std::int64_t{1} << 31)},
                              {"width", &rect.width, 0},
                              {"height", &rect.height, 0}};
    for (const auto& m : members) {
      auto it = call.body.find(m.key);
      if (it == call.body.end() || it->is_null()) continue;
      if (!it->is_number()) {
        return call.done(failure(code::invalid_argument, std::string("`") + m.key + "` must be a number or null"));
      }
      const double v = it->get<double>();
      if (v < static_cast<double>(m.low) || v > static_cast<double>((std::int64_t{1} << 31) - 1)) {
        return call.done(failure(code::invalid_argument, std::string("`") + m.key + "` is out of range"));
      }
      *m.into = static_cast<int>(v);
    }
  }
  browser_.set_window(session_->window, mode, rect,
                      on_io<Result<WindowState, Failure>>([done = call.done](Result<WindowState, Failure> state) {
                        if (!state) return done(state.error());
                        done(rect_json(state.value()));
                      }));
}

void Protocol::perform_actions(Call call) {
  auto read = read_actions(call.body);
  if (!read) return call.done(read.error());
  // A source keeps the type it was first used with, in this request and the session's earlier ones.
  std::map<std::string, SourceType> sources = session_->sources;
  for (const auto& [id, type] : read.value().sources) {
    auto [it, added] = sources.emplace(id, type);
    if (!added && it->second != type) {
      return call.done(failure(code::invalid_argument, "the input source `" + id + "` was used with another type"));
    }
  }
  session_->sources = std::move(sources);
  run_ticks(session_->id, std::make_shared<std::vector<Tick>>(std::move(read.value().ticks)), 0, call.done);
}

void Protocol::run_ticks(std::string session_id, std::shared_ptr<std::vector<Tick>> ticks, std::size_t index,
                         Done done) {
  if (!session_is(session_id)) return done(failure(code::invalid_session_id, "the session has ended"));
  if (index >= ticks->size()) return done(Json(nullptr));
  const Tick& tick = (*ticks)[index];
  std::vector<std::string> elements;
  for (const auto& a : tick) {
    if ((a.type == ActionType::PointerMove || a.type == ActionType::Scroll) && a.origin.kind == Origin::Kind::Element)
      elements.push_back(a.origin.element);
  }
  auto centres = std::make_shared<std::map<std::string, std::pair<double, double>>>();
  // Finds the in-view centre of each element of the tick in turn, then gives the tick's events.
  // The step holds itself weakly; the page's answer it waits for holds it.
  auto step = std::make_shared<std::function<void(std::size_t)>>();
  *step = [this, session_id, ticks, index, done, elements, centres,
           self = std::weak_ptr<std::function<void(std::size_t)>>(step)](std::size_t e) {
    if (!session_is(session_id)) return done(failure(code::invalid_session_id, "the session has ended"));
    if (e < elements.size()) {
      return run_page(Json{{"op", "inViewCentre"}, {"id", elements[e]}}, std::nullopt,
                      [done, centres, step = self.lock(), e, id = elements[e]](Result<Json, Failure> r) {
                        if (!r) return done(r.error());
                        (*centres)[id] = {r.value().value("x", 0.0), r.value().value("y", 0.0)};
                        (*step)(e + 1);
                      });
    }
    const Tick& tick = (*ticks)[index];
    auto events = events_of(tick, *centres);
    const auto duration = milliseconds(tick_duration(tick));
    auto next = [this, session_id, ticks, index, done, duration](Result<void, Failure> r) {
      if (!r) return done(r.error());
      after(duration, [this, session_id, ticks, index, done] { run_ticks(session_id, ticks, index + 1, done); });
    };
    if (events.empty()) return next(Result<void, Failure>{});
    browser_.input(session_->window, std::move(events), on_io<Result<void, Failure>>(next));
  };
  (*step)(0);
}

void Protocol::release_actions(Call call) {
  Session& s = *session_;
  std::vector<InputEvent> events;
  // Buttons, then keys, released in the reverse order they went down.
  while (!s.buttons_down.empty()) {
    InputEvent e;
    e.kind = InputEvent::Kind::PointerUp;
    e.button = s.buttons_down.back();
    e.x = s.pointer_x;
    e.y = s.pointer_y;
    set_modifiers(e, s.keys_down, s.buttons_down);
    s.buttons_down.pop_back();
    events.push_back(e);
  }
  while (!s.keys_down.empty()) {
    InputEvent e;
    e.kind = InputEvent::Kind::KeyUp;
    e.key = s.keys_down.back();
    s.keys_down.pop_back();
    set_modifiers(e, s.keys_down, s.buttons_down);
    events.push_back(e);
  }
  s.sources.clear();
  if (events.empty()) return call.done(Json(nullptr));
  browser_.input(s.window, std::move(events), on_io<Result<void, Failure>>([done = call.done](Result<void, Failure> r) {
                   if (!r) return done(r.error());
                   done(Json(nullptr));
                 }));
}

}  // namespace sanvelora::webdriver
