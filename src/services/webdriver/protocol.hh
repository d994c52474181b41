#pragma once
// The WebDriver commands: one session at a time, its timeouts and current window, and for each
// command the Browser calls that carry it out. Runs on the server's io_context: every answer of
// the Browser (which may come from another thread) is brought back there before it is used, so
// the session needs no lock. Waiting (implicit waits, page loads) is done with timers on that
// context, never by blocking a thread.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <asio/io_context.hpp>
#include <nlohmann/json.hpp>

#include "services/webdriver/actions.hh"
#include "services/webdriver/browser.hh"
#include "services/webdriver/capabilities.hh"
#include "services/webdriver/failure.hh"
#include "services/webdriver/http_request.hh"
#include "services/webdriver/http_response.hh"
#include "services/webdriver/prompt_behavior.hh"
#include "services/webdriver/routes.hh"
#include "services/webdriver/timeouts.hh"

namespace sanvelora::webdriver {

class Protocol {
 public:
  using Respond = std::function<void(HttpResponse)>;

  Protocol(Browser& browser, asio::io_context& io, ServerIdentity identity);
  ~Protocol();
  Protocol(const Protocol&) = delete;
  Protocol& operator=(const Protocol&) = delete;

  // Answers one request that the guard has let in. Called on the io_context's thread; `respond`
  // is called once, on that thread.
  void handle(const HttpRequest& request, Respond respond);

 private:
  using Json = nlohmann::json;
  using Clock = std::chrono::steady_clock;
  using Done = std::function<void(Result<Json, Failure>)>;

  struct Session {
    std::string id;
    Timeouts timeouts;
    PageLoadStrategy page_load = PageLoadStrategy::Normal;
    PromptBehavior prompts;
    bool beside_program_boxes = false;
    std::string window;
    // The current frame: the steps from the window's top page (JSON list), empty for the top.
    nlohmann::json frame = nlohmann::json::array();
    // The documents (the first part of an element reference) whose references this session was
    // given: a reference of one of them that its page no longer knows is stale, any other unknown.
    std::set<std::string> documents;
    // The input state of Perform Actions: each source's type, the keys and buttons held (in the
    // order they went down) and the pointer's place.
    std::map<std::string, SourceType> sources;
    std::vector<std::string> keys_down;
    std::vector<int> buttons_down;
    double pointer_x = 0;
    double pointer_y = 0;
  };
  struct Call {
    RouteMatch route;
    Json body;
    Done done;
  };
  struct Mailbox;

  void dispatch(Call call);

  // Wraps a callback so that it runs on the io_context, and only while this object lives.
  template <class T>
  std::function<void(T)> on_io(std::function<void(T)> fn);
  void after(std::chrono::milliseconds delay, std::function<void()> fn);

  bool session_is(const std::string& id) const { return session_ && session_->id == id; }
  std::chrono::milliseconds page_load_timeout() const;

  // The current window's state ("no such window" when it has closed).
  void current_window(std::function<void(Result<WindowState, Failure>)> then);
  // Waits (up to `deadline`) while the window is loading a page.
  void when_loaded(const std::string& handle, Clock::time_point deadline,
                   std::function<void(Result<void, Failure>)> then);
  // Handles an open user prompt of the current window as the session's prompt behaviour says;
  // `then` gets "unexpected alert open" when the command is not to go on.
  void handle_prompts(std::function<void(Result<void, Failure>)> then);
  // Runs one page operation in the current window, once its page has loaded; answers "timeout"
  // (or "script timeout") when the page does not answer in time.
  void run_page(Json request, std::optional<std::string> user_script, Done done, bool accessibility = false);
  // Notes the documents of the element references in a page's answer.
  void note_references(const Json& value);
  void find(std::string session_id, Json request, Clock::time_point deadline, Done done);

  void status(Call call);
  void new_session(Call call);
  void start_in_window(std::string session_id, Json answer, Clock::time_point deadline, Done done);
  void navigate(Call call);
  void traverse(Call call, HistoryStep step);
  void switch_to_window(Call call);
  enum class From { Document, Element, ShadowRoot };
  void find_elements(Call call, bool many, From from);
  void element_op(Call call, const char* op);
  void send_keys(Call call);
  void execute(Call call, bool async);
  void alert(Call call);
  void screenshot(Call call, bool of_element);
  void console_log(Call call);
  void switch_to_frame(Call call);
  void cookies(Call call);
  void new_window(Call call);
  void close_window(Call call);
  void set_window(Call call, WindowMode mode);
  void perform_actions(Call call);
  void release_actions(Call call);
  // Runs ticks[index…] one after the other, each for its duration.
  void run_ticks(std::string session_id, std::shared_ptr<std::vector<Tick>> ticks, std::size_t index, Done done);
  // The events of one tick, once the places of its elements are known; updates the input state.
  std::vector<InputEvent> events_of(const Tick& tick, const std::map<std::string, std::pair<double, double>>& centres);

  Browser& browser_;
  asio::io_context& io_;
  ServerIdentity identity_;
  std::shared_ptr<Mailbox> mailbox_;
  std::optional<Session> session_;
};

}  // namespace sanvelora::webdriver
