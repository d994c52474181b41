#pragma once
// Capability processing for a new session: the client's alwaysMatch and firstMatch sets are
// checked, merged, and matched against what this server is; the first that fits gives the
// session's timeouts and the capabilities answered to the client.
#include <string>

#include <nlohmann/json.hpp>

#include "services/webdriver/browser.hh"
#include "services/webdriver/failure.hh"
#include "services/webdriver/prompt_behavior.hh"
#include "services/webdriver/timeouts.hh"

namespace sanvelora::webdriver {

inline constexpr const char* browser_name = "sanvelora";

struct ServerIdentity {
  std::string browser_version;
  std::string platform_name = "linux";
};

struct MatchedCapabilities {
  Timeouts timeouts;
  PageLoadStrategy page_load = PageLoadStrategy::Normal;
  PromptBehavior prompts;
  // The extension capability "sanvelora:commandsBesideProgramBoxes": the program's own message and
  // confirmation boxes, which do not hold up the page, let commands run while they are open.
  bool beside_program_boxes = false;
  nlohmann::json answer;  // the session's capabilities as returned by New Session
};

// `body` is the New Session request body. An invalid shape, a value of the wrong kind or a name
// that is neither a W3C capability nor an extension ("vendor:name") is "invalid argument";
// nothing matching is "session not created".
Result<MatchedCapabilities, Failure> match_capabilities(const nlohmann::json& body, const ServerIdentity& identity);

}  // namespace sanvelora::webdriver
