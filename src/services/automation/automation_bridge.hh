#pragma once
// The automation bridge, the seventh host service: the webview side of test automation. It lists
// the windows and their state, runs scripts in their pages, takes snapshots, answers the native
// message and confirmation boxes, and keeps the pages' console messages that its page script
// relays. It offers no operations to the pages.
//
// Its methods may be called from any thread (the automation server calls them from its own):
// each hands its work to the main loop, where every GTK and WebKit call is made, and answers from
// there without waiting for anything.
#include <map>
#include <memory>
#include <string>

#include "services/automation/console_log.hh"
#include "services/webdriver/browser.hh"
#include "shell/shell.hh"

namespace sanvelora::automation {

class AutomationBridge final : public webdriver::Browser {
 public:
  explicit AutomationBridge(shell::Shell& shell);
  AutomationBridge(const AutomationBridge&) = delete;
  AutomationBridge& operator=(const AutomationBridge&) = delete;

  // The service as the shell registers it (the console relay as its page script); also installs
  // the relay's message handler.
  shell::HostService service();

  void windows(std::function<void(std::vector<webdriver::WindowState>)> done) override;
  void call_function(const std::string& handle, const std::string& body, const std::string& argument_json,
                     std::function<void(Result<std::string, webdriver::Failure>)> done) override;
  void navigate(const std::string& handle, const std::string& url, webdriver::PageLoadStrategy strategy,
                std::chrono::milliseconds timeout, std::function<void(Result<void, webdriver::Failure>)> done) override;
  void traverse(const std::string& handle, webdriver::HistoryStep step, webdriver::PageLoadStrategy strategy,
                std::chrono::milliseconds timeout, std::function<void(Result<void, webdriver::Failure>)> done) override;
  void snapshot(const std::string& handle, std::optional<webdriver::ClipRect> clip,
                std::function<void(Result<std::vector<std::uint8_t>, webdriver::Failure>)> done) override;
  void take_console(const std::string& handle, std::function<void(std::vector<webdriver::ConsoleEntry>)> done) override;
  void prompt(const std::string& handle, std::function<void(std::optional<webdriver::PromptState>)> done) override;
  void answer_prompt(const std::string& handle, bool accept,
                     std::function<void(Result<void, webdriver::Failure>)> done) override;
  void type_into_prompt(const std::string& handle, const std::string& text,
                        std::function<void(Result<void, webdriver::Failure>)> done) override;
  void open_window(const std::string& opener,
                   std::function<void(Result<std::string, webdriver::Failure>)> done) override;
  void close_window(const std::string& handle, std::function<void(Result<void, webdriver::Failure>)> done) override;
  void set_window(const std::string& handle, webdriver::WindowMode mode, webdriver::WindowRectRequest rect,
                  std::function<void(Result<webdriver::WindowState, webdriver::Failure>)> done) override;
  void print_pdf(const std::string& handle, webdriver::PrintOptions options,
                 std::function<void(Result<std::vector<std::uint8_t>, webdriver::Failure>)> done) override;
  void input(const std::string& handle, std::vector<webdriver::InputEvent> events,
             std::function<void(Result<void, webdriver::Failure>)> done) override;

  // A script's answer, once: from the page, or "unexpected alert open" when a dialog of the page's
  // own stops the page first (main thread).
  void answer_script(int call, Result<std::string, webdriver::Failure> answer);

 private:
  struct ScriptInFlight {
    std::string window;
    std::function<void(Result<std::string, webdriver::Failure>)> done;
  };

  shell::Shell& shell_;
  ConsoleBuffer console_;                  // main thread only
  std::map<int, ScriptInFlight> scripts_;  // main thread only
  int last_script_ = 0;
  // The windows put in a mode other than normal, with the place and size to go back to (main
  // thread only). Without a window manager (as under Xvfb) the toolkit's own maximize, minimize
  // and fullscreen do nothing, so the bridge does what a window manager would.
  struct Placed {
    webdriver::WindowMode mode = webdriver::WindowMode::Normal;
    int x = 0, y = 0, width = 0, height = 0;
  };
  std::map<std::string, Placed> placed_;

  // The window's state as windows() gives it (main thread).
  std::optional<webdriver::WindowState> state_of(const std::string& handle) const;
};

}  // namespace sanvelora::automation
