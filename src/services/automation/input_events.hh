#pragma once
// The events of Perform Actions made as the toolkit's own: GDK key, button, motion and scroll
// events given to the web view, which WebKit hands to the page as trusted input. Main thread only.
#include "services/webdriver/browser.hh"

typedef struct _WebKitWebView WebKitWebView;

namespace sanvelora::automation {

void send_input_event(WebKitWebView* view, const webdriver::InputEvent& event);

}  // namespace sanvelora::automation
