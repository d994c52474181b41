#include "services/webdriver/page_script.hh"

#include <nlohmann/json.hpp>

namespace sanvelora::webdriver {

// The text of page_script.js, compiled in by the build (sanvelora_embed_text): the function of the
// command's request and the client's function that does the work in the page.
extern const std::string_view page_script_text;
// accessibility_entry.js bundled with dom-accessibility-api: `var sanveloraAccessibility = …;`.
extern const std::string_view accessibility_bundle_text;

std::string page_function(std::optional<std::string_view> user_script, bool accessibility) {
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
  body += ";\n";
  if (accessibility) {
    body += accessibility_bundle_text;
    body += "\nvar __wdAccessibility = sanveloraAccessibility;\n";
  } else {
    body += "var __wdAccessibility = null;\n";
  }
  body += "return await ";
  body += page_script_text;
  body += "(JSON.parse(__wdArgs), __wdUser, __wdAccessibility);\n})();";
  return body;
}

std::string frame_function(const std::string& frame_path, const std::string& page_body) {
  const std::string body_json =
      nlohmann::json(page_body).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return "return (async function () {\n"
         "var path = " +
         frame_path +
         ", w = window;\n"
         "for (var i = 0; i < path.length; i++) {\n"
         "  var step = path[i], next = null;\n"
         "  try {\n"
         "    if (typeof step === 'number') {\n"
         "      next = step < w.frames.length ? w.frames[step] : null;\n"
         "    } else {\n"
         "      var store = w[Symbol.for('sanvelora.automation.elements')];\n"
         "      var held = store && store.byId.get(step), el = held && held.deref();\n"
         "      next = el && el.isConnected ? el.contentWindow : null;\n"
         "    }\n"
         "    if (next) void next.document.documentElement;\n"
         "  } catch (e) { next = null; }\n"
         "  if (!next) return JSON.stringify({ error: 'no such frame', message: 'the frame is gone, or is not the "
         "application\\'s own' });\n"
         "  w = next;\n"
         "}\n"
         "return await new w.Function('__wdArgs', " +
         body_json +
         ")(__wdArgs);\n"
         "})();";
}

}  // namespace sanvelora::webdriver
