#pragma once
// The page side of the element and script commands: one async function body, run in the page
// through Browser::call_function, that reads its request from `__wdArgs` (JSON: "op" and the
// operation's values) and resolves to the JSON text {"value": …} or {"error": code, "message": …}.
//
// Element references live in a map kept on the page's window, so they end with the document:
// a reference from an earlier document answers "stale element reference".
#include <optional>
#include <string>
#include <string_view>

namespace sanvelora::webdriver {

// The W3C web element identifier, the key of an element reference object.
inline constexpr const char* element_key = "element-6066-11e4-a52e-4f735466cecf";
// The W3C shadow root identifier, the key of a shadow root reference object.
inline constexpr const char* shadow_root_key = "shadow-6066-11e4-a52e-4f735466cecf";

// `user_script` is the client's function body for Execute Script; it is compiled as a function of
// its own inside the page function, so its `arguments` are the command's arguments.
// With `accessibility`, the page script is also given the bundled dom-accessibility-api (for the
// computed role and label), which the other commands go without.
std::string page_function(std::optional<std::string_view> user_script = std::nullopt, bool accessibility = false);

// The same, run in a frame of the page: `frame_path` is the JSON list of the steps from the top
// page (a frame's index among its parent's, or the reference of its frame element); each step's
// document is reached from its parent's, and the page function is compiled in the frame's own
// realm, so that its `document` and `window` are the frame's. A step that leads nowhere answers
// "no such frame".
std::string frame_function(const std::string& frame_path, const std::string& page_body);

}  // namespace sanvelora::webdriver
