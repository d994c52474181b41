#include "services/webdriver/prompt_behavior.hh"

#include <optional>
#include <string>

namespace sanvelora::webdriver {

namespace {

std::optional<PromptAction> action_named(const nlohmann::json& value) {
  if (!value.is_string()) return std::nullopt;
  const auto& s = value.get_ref<const std::string&>();
  if (s == "dismiss") return PromptAction::Dismiss;
  if (s == "accept") return PromptAction::Accept;
  if (s == "dismiss and notify") return PromptAction::DismissAndNotify;
  if (s == "accept and notify") return PromptAction::AcceptAndNotify;
  if (s == "ignore") return PromptAction::Ignore;
  return std::nullopt;
}

// A before-unload prompt cannot be reported to the client: its notifying actions act alone.
PromptAction for_before_unload(PromptAction a) {
  if (a == PromptAction::DismissAndNotify) return PromptAction::Dismiss;
  if (a == PromptAction::AcceptAndNotify) return PromptAction::Accept;
  return a;
}

Failure invalid(const std::string& what) {
  return failure(code::invalid_argument,
                 "`unhandledPromptBehavior` " + what +
                     ": the actions are \"dismiss\", \"accept\", \"dismiss and notify\", \"accept and notify\" and "
                     "\"ignore\"");
}

}  // namespace

Result<PromptBehavior, Failure> read_prompt_behavior(const nlohmann::json& value) {
  PromptBehavior behavior;
  behavior.answer = value;
  if (value.is_string()) {
    auto action = action_named(value);
    if (!action) return invalid("has no action \"" + value.get<std::string>() + "\"");
    behavior.actions = {*action, *action, *action, for_before_unload(*action)};
    return behavior;
  }
  if (!value.is_object()) return invalid("must be a text or an object");
  std::optional<PromptAction> fallback;
  std::array<std::optional<PromptAction>, 4> given;
  for (const auto& [name, member] : value.items()) {
    auto action = action_named(member);
    if (!action) return invalid("gives `" + name + "` no known action");
    if (name == "default")
      fallback = action;
    else if (name == "alert")
      given[0] = action;
    else if (name == "confirm")
      given[1] = action;
    else if (name == "prompt")
      given[2] = action;
    else if (name == "beforeUnload")
      given[3] = action;
    else if (name != "file")  // the file chooser never opens under automation: files are sent as keys
      return invalid("has no kind of prompt `" + name + "`");
  }
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (given[i])
      behavior.actions[i] = *given[i];
    else if (fallback)
      behavior.actions[i] = *fallback;
  }
  behavior.actions[3] = for_before_unload(behavior.actions[3]);
  return behavior;
}

bool accepts(PromptAction action) { return action == PromptAction::Accept || action == PromptAction::AcceptAndNotify; }

bool notifies(PromptAction action) {
  return action == PromptAction::DismissAndNotify || action == PromptAction::AcceptAndNotify ||
         action == PromptAction::Ignore;
}

}  // namespace sanvelora::webdriver
