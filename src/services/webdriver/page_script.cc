#include "services/webdriver/page_script.hh"

namespace sanvelora::webdriver {

// The text of page_script.js, compiled in by the build (sanvelora_embed_text): the function of the
// request and the client's function that does the work. Typing goes through the prototype's value
// setter, as the browser's own editing does, so that frameworks that watch the element's `value`
// property (React's value tracking) see a change and answer the `input` event. Clicks are
// dispatched at the element's in-view centre to whatever is on top there, after checking that it
// is the element or inside it.
extern const std::string_view page_script_text;

std::string page_function(std::optional<std::string_view> user_script) {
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
