#include "services/webdriver/page_script.hh"

namespace sanvelora::webdriver {

// The text of page_script.js, compiled in by the build (sanvelora_embed_text): the function of the
// command's request and the client's function that does the work in the page.
extern const std::string_view page_script_text;

std::string page_function(std::optional<std::string_view> user_script) {
  // The body of an async function given `__wdArgs`: the client's function is compiled first, on its
  // own, then page_script.js is called with the parsed request and it.
  std::string body = "return (async function () {\nvar __wdUser = ";
  if (user_script) {
    // The client's body on lines of its own, so that a trailing line comment ends with its line.
    body += "function () {\n";
    body += *user_script;
    body += "\n}";
  } else {
    body += "null";
  }
  body += ";\nreturn await ";
  body += page_script_text;
  body += "(JSON.parse(__wdArgs), __wdUser);\n})();";
  return body;
}

}  // namespace sanvelora::webdriver
