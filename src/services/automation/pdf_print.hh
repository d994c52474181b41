#pragma once
// Print Page: the view's page printed by WebKit's own print operation to a PDF file (GTK's
// "Print to File"), with the page size, margins, orientation, scale, backgrounds and page ranges
// asked for, then read and removed. Main thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include "services/webdriver/browser.hh"

typedef struct _WebKitWebView WebKitWebView;

namespace sanvelora::automation {

void print_to_pdf(WebKitWebView* view, const webdriver::PrintOptions& options,
                  std::function<void(Result<std::vector<std::uint8_t>, webdriver::Failure>)> done);

}  // namespace sanvelora::automation
