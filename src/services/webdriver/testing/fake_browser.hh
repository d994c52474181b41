/*
 * Stands in for a real browser, so that protocol tests can choose what it reports and afterwards
 * read what was asked of it. A test sets the public state, makes requests, and looks at the
 * recorded calls. Each method records or reads what it needs at once, then passes a closure with
 * copies of the answer to `deliver`. Those closures hold no reference to the fake, so a test may
 * run them later or on another thread. The members themselves have no lock, so a test that touches
 * them while another thread calls in must arrange the order itself.
 */
#pragma once
// A Browser for the protocol's tests: windows, page answers, prompts and console entries set by
// the test, every call recorded. Answers are delivered through `deliver`, inline by default; a
// test can send them from another thread instead, as the automation bridge does.
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/webdriver/browser.hh"

namespace sanvelora::webdriver::testing {

// Has no checks of call order. Tests read and write its members directly, and unless noted below a
// method answers with success.
class FakeBrowser : public Browser {
 public:
  struct PageCall {
    std::string handle;
    std::string body;
    nlohmann::json request;
  };

  std::vector<WindowState> open_windows{{"main", "Sanvelora", "sanvelora://localhost/index.html"}};
  // Called with the number of the windows() call (from 1) before it answers; may change the state.
  std::function<void(int)> before_windows;
  // What the page answers; by default {"value": null}.
  std::function<Result<std::string, Failure>(const PageCall&)> page = [](const PageCall&) {
    return Result<std::string, Failure>(std::string(R"({"value":null})"));
  };
  // A page that never answers (it waits for a dialog, say).
  bool page_silent = false;
  // Set by the test to open a dialog. answer_prompt clears it; call_function doesn't look at it,
  // so a page blocked by a dialog needs page_silent as well.
  std::optional<PromptState> open_prompt;
  // Entries waiting to be fetched; take_console empties the list.
  std::vector<ConsoleEntry> console;
  // Just the first four bytes of a PNG, enough to recognise in an answer but not an image that can
  // be decoded.
  Result<std::vector<std::uint8_t>, Failure> png = std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'};
  // Each answer goes through here. A replacement may queue the function instead of running it, and
  // `done` is then not called until the test runs it.
  std::function<void(std::function<void()>)> deliver = [](std::function<void()> fn) { fn(); };

  // Records.
  int windows_calls = 0;
  // Includes calls to unknown windows and calls that a silent page leaves unanswered, since
  // recording comes first.
  std::vector<PageCall> page_calls;
  std::vector<std::string> navigations;
  std::vector<bool> prompt_answers;
  std::vector<std::string> prompt_texts;
  std::vector<std::optional<ClipRect>> snapshots;

  // The count goes up before the hook runs, so the first call passes 1. The window list is copied
  // after the hook, so its changes show in this answer while later ones don't.
  void windows(std::function<void(std::vector<WindowState>)> done) override {
    ++windows_calls;
    if (before_windows) before_windows(windows_calls);
    deliver([done, state = open_windows] { done(state); });
  }

  void call_function(const std::string& handle, const std::string& body, const std::string& argument_json,
                     std::function<void(Result<std::string, Failure>)> done) override {
    // parse throws on text that isn't JSON, so a malformed argument shows up here and the call
    // isn't recorded.
    PageCall call{handle, body, nlohmann::json::parse(argument_json)};
    page_calls.push_back(call);
    if (!has_window(handle)) {
      deliver([done] { done(failure(code::no_such_window, "no such window")); });
      return;
    }
    // `done` is dropped without being called, so whoever waits for it has to give up by other
    // means, such as a timeout.
    if (page_silent) return;
    // The page function runs at once on the calling thread, even when `deliver` holds the answer
    // back.
    auto answer = page(call);
    deliver([done, answer] { done(answer); });
  }

  void navigate(const std::string& handle, const std::string& url, PageLoadStrategy, std::chrono::milliseconds,
                std::function<void(Result<void, Failure>)> done) override {
    // Shares one list with traverse, so a test sees the order of both. The url in open_windows
    // stays as it was.
    navigations.push_back(handle + " " + url);
    deliver([done] { done(Result<void, Failure>{}); });
  }

  void traverse(const std::string& handle, HistoryStep, PageLoadStrategy, std::chrono::milliseconds,
                std::function<void(Result<void, Failure>)> done) override {
    navigations.push_back(handle + " (history)");
    deliver([done] { done(Result<void, Failure>{}); });
  }

  void snapshot(const std::string&, std::optional<ClipRect> clip,
                std::function<void(Result<std::vector<std::uint8_t>, Failure>)> done) override {
    snapshots.push_back(clip);
    deliver([done, png = png] { done(png); });
  }

  void take_console(const std::string&, std::function<void(std::vector<ConsoleEntry>)> done) override {
    // Fetching drains the log: a second call gives an empty list unless the test adds entries. The
    // clear() is needed because a moved-from vector has no guaranteed content.
    auto taken = std::move(console);
    console.clear();
    deliver([done, taken] { done(taken); });
  }

  void prompt(const std::string&, std::function<void(std::optional<PromptState>)> done) override {
    deliver([done, p = open_prompt] { done(p); });
  }

  void answer_prompt(const std::string&, bool accept, std::function<void(Result<void, Failure>)> done) override {
    // Without an open prompt the call fails and leaves no record, so prompt_answers holds just the
    // answers that closed one.
    if (!open_prompt) {
      deliver([done] { done(failure(code::no_such_alert, "no message or confirmation box is open")); });
      return;
    }
    prompt_answers.push_back(accept);
    // Closed before the answer is delivered, so a `done` that asks for the prompt again finds
    // none.
    open_prompt.reset();
    deliver([done] { done(Result<void, Failure>{}); });
  }

  std::vector<std::string> window_calls;
  void open_window(const std::string& opener, std::function<void(Result<std::string, Failure>)> done) override {
    window_calls.push_back("open from " + opener);
    // The handle is fixed, so opening twice gives two entries with the same handle, and
    // close_window would remove both.
    open_windows.push_back({"popup-1", "", "about:blank"});
    deliver([done] { done(std::string("popup-1")); });
  }
  void close_window(const std::string& handle, std::function<void(Result<void, Failure>)> done) override {
    window_calls.push_back("close " + handle);
    // An unknown handle removes nothing and still counts as success.
    std::erase_if(open_windows, [&](const WindowState& w) { return w.handle == handle; });
    deliver([done] { done(Result<void, Failure>{}); });
  }
  void set_window(const std::string& handle, WindowMode mode, WindowRectRequest rect,
                  std::function<void(Result<WindowState, Failure>)> done) override {
    // The mode is written as its number and a missing size as -1: width 640 without a height ends
    // in "640x-1". The state sent back uses 800 by 600 for what is missing, here 640 by 600, and
    // open_windows is not changed.
    window_calls.push_back("set " + handle + " " + std::to_string(static_cast<int>(mode)) + " " +
                           std::to_string(rect.width.value_or(-1)) + "x" + std::to_string(rect.height.value_or(-1)));
    WindowState state{handle,
                      "",
                      "",
                      false,
                      rect.x.value_or(0),
                      rect.y.value_or(0),
                      rect.width.value_or(800),
                      rect.height.value_or(600)};
    deliver([done, state] { done(state); });
  }

  std::vector<PrintOptions> prints;
  void print_pdf(const std::string&, PrintOptions options,
                 std::function<void(Result<std::vector<std::uint8_t>, Failure>)> done) override {
    prints.push_back(options);
    deliver([done] { done(std::vector<std::uint8_t>{'%', 'P', 'D', 'F'}); });
  }

  std::vector<InputEvent> inputs;
  void input(const std::string&, std::vector<InputEvent> events,
             std::function<void(Result<void, Failure>)> done) override {
    // Batches are joined into one list, so the order is kept but not where one call ended and the
    // next began.
    inputs.insert(inputs.end(), events.begin(), events.end());
    deliver([done] { done(Result<void, Failure>{}); });
  }

  void type_into_prompt(const std::string&, const std::string& text,
                        std::function<void(Result<void, Failure>)> done) override {
    // Recorded whether or not a prompt is open, unlike answer_prompt.
    prompt_texts.push_back(text);
    deliver([done] { done(Result<void, Failure>{}); });
  }

 private:
  bool has_window(const std::string& handle) const {
    for (const auto& w : open_windows) {
      if (w.handle == handle) return true;
    }
    return false;
  }
};

}  // namespace sanvelora::webdriver::testing
