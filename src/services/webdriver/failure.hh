#pragma once
// The errors of the WebDriver protocol: a W3C error code with its one-line message (the error type
// of the server's Results), and the HTTP status that each code answers with.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.hh"

namespace sanvelora::webdriver {

// The W3C error codes this server answers with.
namespace code {
inline constexpr const char* element_click_intercepted = "element click intercepted";
inline constexpr const char* detached_shadow_root = "detached shadow root";
inline constexpr const char* element_not_interactable = "element not interactable";
inline constexpr const char* invalid_argument = "invalid argument";
inline constexpr const char* invalid_cookie_domain = "invalid cookie domain";
inline constexpr const char* invalid_element_state = "invalid element state";
inline constexpr const char* invalid_selector = "invalid selector";
inline constexpr const char* invalid_session_id = "invalid session id";
inline constexpr const char* javascript_error = "javascript error";
inline constexpr const char* no_such_alert = "no such alert";
inline constexpr const char* no_such_cookie = "no such cookie";
inline constexpr const char* no_such_element = "no such element";
inline constexpr const char* no_such_frame = "no such frame";
inline constexpr const char* no_such_shadow_root = "no such shadow root";
inline constexpr const char* no_such_window = "no such window";
inline constexpr const char* script_timeout = "script timeout";
inline constexpr const char* session_not_created = "session not created";
inline constexpr const char* stale_element_reference = "stale element reference";
inline constexpr const char* timeout = "timeout";
inline constexpr const char* unable_to_capture_screen = "unable to capture screen";
inline constexpr const char* unexpected_alert_open = "unexpected alert open";
inline constexpr const char* unknown_command = "unknown command";
inline constexpr const char* unknown_error = "unknown error";
inline constexpr const char* unknown_method = "unknown method";
inline constexpr const char* unsupported_operation = "unsupported operation";
}  // namespace code

struct Failure {
  std::string code;
  std::string message;
  // With "unexpected alert open": the text of the box, answered as the error's `data.text`.
  std::optional<std::string> prompt_text;
};

inline Failure failure(std::string code, std::string message) {
  return Failure{std::move(code), std::move(message), std::nullopt};
}

// The HTTP status of an error code as the W3C table gives it; 500 for a code it does not list.
int http_status_for(std::string_view code);

}  // namespace sanvelora::webdriver
