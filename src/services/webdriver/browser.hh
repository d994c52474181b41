#pragma once
// What the WebDriver protocol needs of the program's windows, as the automation bridge offers it.
// The protocol speaks only to this interface, so it runs and is tested without a display.
//
// Every method may be called from any thread and answers through its callback exactly once; the
// callback may run on any thread (the bridge answers from the main thread).
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "services/webdriver/failure.hh"
#include "services/webdriver/print_options.hh"

namespace sanvelora::webdriver {

struct WindowState {
  std::string handle;  // the window's label
  std::string title;   // the page's title
  std::string url;
  bool loading = false;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct ConsoleEntry {
  std::string level;  // "SEVERE", "WARNING", "INFO" or "DEBUG"
  std::string message;
  double timestamp = 0;  // milliseconds since 1970
};

enum class PromptKind { Alert, Confirm, Prompt, BeforeUnload };

struct PromptState {
  std::string text;
  PromptKind kind = PromptKind::Alert;
  // A dialog of the page's own, which holds up the page (the program's boxes do not).
  bool holds_page = false;
};

// A part of the visible page, in CSS pixels from the viewport's top left.
struct ClipRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

enum class HistoryStep { Back, Forward, Reload };

// When a navigation is done: once it has started (none), or once the page and its resources have
// loaded (normal). W3C's "eager" is not served.
enum class PageLoadStrategy { None, Normal };

// One input event of Perform Actions, given to the window as the toolkit's own (trusted) event.
// Positions are in CSS pixels from the viewport's top left.
struct InputEvent {
  enum class Kind { KeyDown, KeyUp, PointerMove, PointerDown, PointerUp, Scroll };
  Kind kind = Kind::PointerMove;
  std::string key;  // the W3C key value, for the key events
  int button = 0;   // W3C numbering: 0 main, 1 middle, 2 secondary
  double x = 0;
  double y = 0;
  double delta_x = 0;
  double delta_y = 0;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
  unsigned buttons = 0;  // the buttons held, bit n for W3C button n
};

// What Maximize, Minimize, Fullscreen and Set Window Rect ask of a window.
enum class WindowMode { Normal, Maximized, Minimized, Fullscreen };
struct WindowRectRequest {
  std::optional<int> x;
  std::optional<int> y;
  std::optional<int> width;
  std::optional<int> height;
};

class Browser {
 public:
  virtual ~Browser() = default;

  virtual void windows(std::function<void(std::vector<WindowState>)> done) = 0;

  // Runs `body` as the body of an async function in the window's page, with one string parameter
  // `__wdArgs` holding `argument_json`; the function resolves to a text, which is answered.
  // Fails with "no such window", "javascript error" when the body cannot run, or "unexpected
  // alert open" when a dialog of the page's own opens meanwhile (the page then waits for it).
  virtual void call_function(const std::string& handle, const std::string& body, const std::string& argument_json,
                             std::function<void(Result<std::string, Failure>)> done) = 0;

  // Loads `url` in the window and answers when the navigation is done as `strategy` says (or
  // "timeout"); a change of fragment only is done once the window's address has changed.
  virtual void navigate(const std::string& handle, const std::string& url, PageLoadStrategy strategy,
                        std::chrono::milliseconds timeout, std::function<void(Result<void, Failure>)> done) = 0;
  // Goes back, forward or reloads, and answers as navigate does; a step with no history to take
  // answers at once.
  virtual void traverse(const std::string& handle, HistoryStep step, PageLoadStrategy strategy,
                        std::chrono::milliseconds timeout, std::function<void(Result<void, Failure>)> done) = 0;

  // A PNG of the window's visible page, or of a part of it.
  virtual void snapshot(const std::string& handle, std::optional<ClipRect> clip,
                        std::function<void(Result<std::vector<std::uint8_t>, Failure>)> done) = 0;

  // The console messages of the window's pages since the last call, oldest first.
  virtual void take_console(const std::string& handle, std::function<void(std::vector<ConsoleEntry>)> done) = 0;

  // The newest open user prompt of the window: a message or confirmation box of the program's,
  // or a dialog of the page's own (alert, confirm, prompt, before-unload).
  virtual void prompt(const std::string& handle, std::function<void(std::optional<PromptState>)> done) = 0;
  // Closes that box as OK/Yes (accept) or Cancel/No; "no such alert" when none is open.
  virtual void answer_prompt(const std::string& handle, bool accept,
                             std::function<void(Result<void, Failure>)> done) = 0;
  // Opens a new window from the window `opener`'s page (a window of its own, showing an empty
  // page) and answers its handle.
  virtual void open_window(const std::string& opener, std::function<void(Result<std::string, Failure>)> done) = 0;
  // Closes the window (its page's before-unload handlers run) and answers once it is gone.
  virtual void close_window(const std::string& handle, std::function<void(Result<void, Failure>)> done) = 0;
  // Puts the window in `mode` (with Normal, at the place and size asked, each part optional) and
  // answers its state once the toolkit has made it so.
  virtual void set_window(const std::string& handle, WindowMode mode, WindowRectRequest rect,
                          std::function<void(Result<WindowState, Failure>)> done) = 0;

  // The window's page printed as a PDF with the options given.
  virtual void print_pdf(const std::string& handle, PrintOptions options,
                         std::function<void(Result<std::vector<std::uint8_t>, Failure>)> done) = 0;

  // Gives the events to the window's view in order, and answers once its page has had them.
  virtual void input(const std::string& handle, std::vector<InputEvent> events,
                     std::function<void(Result<void, Failure>)> done) = 0;

  // Keeps `text` as the answer of the open prompt box, given to the page when it is accepted.
  virtual void type_into_prompt(const std::string& handle, const std::string& text,
                                std::function<void(Result<void, Failure>)> done) = 0;
};

}  // namespace sanvelora::webdriver
