#pragma once
// The opener service: opens URLs and files with the default program (through GIO, never through a
// shell), and the page script that takes qualifying link clicks away from the webview.
#include <functional>
#include <string>

#include "shell/shell.hh"

namespace sanvelora::opener {

struct OpenerScopes {
  // Whether the invocation's scopes admit the target ("url" or "path" values).
  std::function<bool(const shell::Invocation&, const std::string& url)> url_allowed;
  std::function<bool(const shell::Invocation&, const std::string& path)> path_allowed;
};

shell::HostService opener_service(OpenerScopes scopes);

// The click-handling script, exposed for tests of its text.
const char* opener_page_script();

}  // namespace sanvelora::opener
