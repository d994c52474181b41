#pragma once
// Waits on the main loop until a navigation of a view is done as the session's page load strategy
// says: a new document once it has started loading (none) or finished (normal), a change of
// fragment once the view's address has changed, a step in the history once the view shows the
// entry it went to. Main thread only.
#include <chrono>
#include <functional>
#include <string>

#include "services/webdriver/browser.hh"

typedef struct _WebKitWebView WebKitWebView;

namespace sanvelora::automation {

struct NavigationGoal {
  // The address the view shows once done; empty when it stays (a reload).
  std::string address;
  // Whether reaching it loads a document (false: a change of fragment, a pushed history entry).
  bool loads = true;
  // Whether a new document is waited for until its readyState is "complete" (WebKit's end of the
  // load can come before it), else until WebKit's end of the load. Navigate To waits so; a
  // history step or a reload does not, for the pages' set-up measured differently then (a
  // program page's first writes were lost to the next reload when a reload waited so).
  bool until_complete = false;
};

// Runs `start` on the view and answers `done` once the view has reached `goal` (or "timeout", or
// "no such window" when the view goes). A navigation that nothing comes of within a second (a
// load the view refuses) is done then.
void navigate_and_wait(WebKitWebView* view, NavigationGoal goal, webdriver::PageLoadStrategy strategy,
                       std::chrono::milliseconds timeout, const std::function<void(WebKitWebView*)>& start,
                       std::function<void(Result<void, webdriver::Failure>)> done);

}  // namespace sanvelora::automation
