/*
 * Decides whether a New Session request can be served and with what settings. match_capabilities
 * checks the shape of the body, passes alwaysMatch and each firstMatch entry through validate,
 * then merges the entries one by one with alwaysMatch and asks mismatch whether this server fits.
 * The first entry without a mismatch gives the session's settings and the answer to the client.
 * Validation comes before matching, so a malformed value is "invalid argument" while a well formed
 * but unavailable one leads to "session not created".
 */
#include "services/webdriver/capabilities.hh"

#include <vector>

namespace sanvelora::webdriver {

namespace {

using Json = nlohmann::json;

Failure invalid(std::string message) { return failure(code::invalid_argument, std::move(message)); }

constexpr const char* beside_program_boxes = "sanvelora:commandsBesideProgramBoxes";

// Type checks of the capabilities: the W3C ones by their kind of value, extension capabilities
// ("vendor:name") let through unread, any other name refused.
Result<void, Failure> validate(const Json& caps) {
  for (const auto& [name, value] : caps.items()) {
    // This has to come before the skip of names with a colon, which would otherwise let the
    // server's own extension through with a value of any kind, and the get<bool>() in
    // match_capabilities relies on it being a boolean or null.
    if (name == beside_program_boxes && !value.is_null() && !value.is_boolean()) {
      return invalid("the capability `" + name + "` must be true or false");
    }
    if (name.find(':') != std::string::npos) continue;
    if (value.is_null()) continue;
    if (name == "browserName" || name == "browserVersion" || name == "platformName" || name == "pageLoadStrategy") {
      if (!value.is_string()) return invalid("the capability `" + name + "` must be a string");
      // "eager" passes here because it is a valid value; mismatch turns it down later, so asking
      // for it fails the match and not the request.
      if (name == "pageLoadStrategy" && value != "normal" && value != "eager" && value != "none") {
        return invalid("the page load strategy must be \"normal\", \"eager\" or \"none\"");
      }
    } else if (name == "acceptInsecureCerts" || name == "setWindowRect" || name == "strictFileInteractability" ||
               name == "webSocketUrl") {
      if (!value.is_boolean()) return invalid("the capability `" + name + "` must be true or false");
    } else if (name == "timeouts") {
      // Only the check matters here and the result is dropped; match_capabilities reads the
      // timeouts again from the merged set.
      auto t = apply_timeouts(value, Timeouts{});
      if (!t) return t.error();
    } else if (name == "proxy") {
      if (!value.is_object()) return invalid("the capability `proxy` must be an object");
    } else if (name == "unhandledPromptBehavior") {
      auto b = read_prompt_behavior(value);
      if (!b) return b.error();
    } else {
      return invalid("`" + name + "` is not a W3C capability; extension capabilities have a prefix (\"vendor:" + name +
                     "\")");
    }
  }
  return {};
}

// Whether this server can give what the merged capabilities ask for; the reason when not.
std::string mismatch(const Json& caps, const ServerIdentity& identity) {
  // Gives an empty string for a capability that is absent or not a string, so the callers test for
  // absence and null first: otherwise a client that names no browser would be compared as if it
  // had asked for "".
  auto text = [&](const char* key) -> std::string {
    auto it = caps.find(key);
    return it != caps.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  if (caps.contains("browserName") && !caps["browserName"].is_null() && text("browserName") != browser_name) {
    return "this server drives the browser \"" + std::string(browser_name) + "\", not \"" + text("browserName") + "\"";
  }
  // The comparison is of whole strings, without ranges or prefixes: "1.13" does not match
  // "1.13.0".
  if (caps.contains("browserVersion") && !caps["browserVersion"].is_null() &&
      text("browserVersion") != identity.browser_version) {
    return "the browser version is " + identity.browser_version + ", not " + text("browserVersion");
  }
  if (caps.contains("platformName") && !caps["platformName"].is_null() &&
      text("platformName") != identity.platform_name) {
    return "the platform is " + identity.platform_name + ", not " + text("platformName");
  }
  // WebKit tells a finished load, not a parsed document apart from it.
  if (caps.value("pageLoadStrategy", Json()) == "eager") return "the page load strategy \"eager\" is not served";
  if (caps.value("strictFileInteractability", false)) return "file inputs are not checked for interactability";
  // An empty proxy object asks for nothing and passes; it is also what the answer gives back.
  if (caps.contains("proxy") && caps["proxy"].is_object() && !caps["proxy"].empty()) {
    return "the program's pages do not go through a proxy";
  }
  return {};
}

}  // namespace

Result<MatchedCapabilities, Failure> match_capabilities(const Json& body, const ServerIdentity& identity) {
  if (!body.is_object()) return invalid("the New Session body must be a JSON object");
  auto capabilities = body.find("capabilities");
  if (capabilities == body.end() || !capabilities->is_object()) {
    return invalid("the New Session body must have a `capabilities` object");
  }
  Json always = Json::object();
  // A null `alwaysMatch` counts as not given and leaves the empty object, as a null `firstMatch`
  // below leaves its default.
  if (auto it = capabilities->find("alwaysMatch"); it != capabilities->end() && !it->is_null()) {
    if (!it->is_object()) return invalid("`alwaysMatch` must be an object");
    always = *it;
  }
  if (auto v = validate(always); !v) return v.error();

  // One empty entry stands in for a missing `firstMatch`, so the loop below runs at least once and
  // matches alwaysMatch alone.
  std::vector<Json> first{Json::object()};
  if (auto it = capabilities->find("firstMatch"); it != capabilities->end() && !it->is_null()) {
    if (!it->is_array() || it->empty()) return invalid("`firstMatch` must be a non-empty list of objects");
    first.clear();
    for (const auto& entry : *it) {
      if (!entry.is_object()) return invalid("every `firstMatch` entry must be an object");
      // The entries are all validated before one is matched, so a malformed last entry refuses the
      // request even if the first would have fitted.
      if (auto v = validate(entry); !v) return v.error();
      first.push_back(entry);
    }
  }

  std::string why;
  for (const auto& entry : first) {
    Json merged = always;
    for (const auto& [name, value] : entry.items()) {
      if (always.contains(name)) return invalid("the capability `" + name + "` is in both alwaysMatch and firstMatch");
      merged[name] = value;
    }
    if (auto reason = mismatch(merged, identity); !reason.empty()) {
      // Keeps the reason of the first entry that failed; later ones are not reported.
      if (why.empty()) why = reason;
      continue;
    }
    MatchedCapabilities matched;
    if (auto it = merged.find("timeouts"); it != merged.end() && !it->is_null()) {
      auto t = apply_timeouts(*it, Timeouts{});
      if (!t) return t.error();
      matched.timeouts = t.value();
    }
    // Validated above: a given value has its kind, and null stands for none given.
    auto given = [&merged](const char* key) -> const Json* {
      auto it = merged.find(key);
      return it == merged.end() || it->is_null() ? nullptr : &*it;
    };
    // "eager" can't get here, as mismatch has already passed over such an entry, so whatever is
    // not "none" is "normal".
    const std::string strategy = given("pageLoadStrategy") ? given("pageLoadStrategy")->get<std::string>() : "normal";
    matched.page_load = strategy == "none" ? PageLoadStrategy::None : PageLoadStrategy::Normal;
    if (const Json* beside = given(beside_program_boxes)) matched.beside_program_boxes = beside->get<bool>();
    if (const Json* prompts = given("unhandledPromptBehavior")) {
      auto b = read_prompt_behavior(*prompts);
      if (!b) return b.error();
      matched.prompts = std::move(b).value();
    }
    matched.answer = {
        {"browserName", browser_name},
        {"browserVersion", identity.browser_version},
        {"platformName", identity.platform_name},
        // The program's pages are its own scheme's: no certificate is ever checked.
        {"acceptInsecureCerts", given("acceptInsecureCerts") ? given("acceptInsecureCerts")->get<bool>() : false},
        {"pageLoadStrategy", strategy},
        {"proxy", Json::object()},
        {"setWindowRect", true},
        {"strictFileInteractability", false},
        {"timeouts", timeouts_json(matched.timeouts)},
        {"unhandledPromptBehavior", matched.prompts.answer},
    };
    // Answered only when switched on; a client that sent false or null finds no such key in the
    // answer.
    if (matched.beside_program_boxes) matched.answer[beside_program_boxes] = true;
    return matched;
  }
  // `why` is not empty here: there is at least one entry, and each one that did not return left
  // through a mismatch with a reason.
  return failure(code::session_not_created, "no capabilities matched: " + why);
}

}  // namespace sanvelora::webdriver
