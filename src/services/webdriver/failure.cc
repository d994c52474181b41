/*
 * Turns a W3C error code into its HTTP status by searching a fixed table from top to bottom.
 */
#include "services/webdriver/failure.hh"

#include <array>
#include <utility>

namespace sanvelora::webdriver {

int http_status_for(std::string_view code) {
  // The size is written out and must follow the rows: a row too many does not compile, while a
  // size too large leaves entries with an empty name and status 0, which an empty code would
  // match.
  static constexpr std::array<std::pair<std::string_view, int>, 28> statuses{{
      {"element click intercepted", 400},
      {"element not interactable", 400},
      {"insecure certificate", 400},
      {"invalid argument", 400},
      {"invalid cookie domain", 400},
      {"invalid element state", 400},
      {"invalid selector", 400},
      {"invalid session id", 404},
      {"javascript error", 500},
      {"move target out of bounds", 500},
      {"no such alert", 404},
      {"no such cookie", 404},
      {"no such element", 404},
      {"no such frame", 404},
      {"no such shadow root", 404},
      {"no such window", 404},
      {"script timeout", 500},
      {"session not created", 500},
      {"stale element reference", 404},
      {"detached shadow root", 404},
      {"timeout", 500},
      {"unable to set cookie", 500},
      {"unable to capture screen", 500},
      {"unexpected alert open", 500},
      {"unknown command", 404},
      {"unknown error", 500},
      {"unknown method", 405},
      {"unsupported operation", 500},
  }};
  for (const auto& [name, status] : statuses) {
    // The whole text is compared, case included, so `Timeout` does not find `timeout` and falls
    // through to 500.
    if (name == code) return status;
  }
  return 500;
}

}  // namespace sanvelora::webdriver
