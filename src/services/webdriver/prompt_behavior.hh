#pragma once
// What a session does with a user prompt (alert, confirm, prompt, before-unload) that is open when
// a command would act on the page: the W3C `unhandledPromptBehavior` capability, read from its
// text form or its object form (one action per kind of prompt, "default" for the rest).
#include <array>

#include <nlohmann/json.hpp>

#include "services/webdriver/browser.hh"
#include "services/webdriver/failure.hh"

namespace sanvelora::webdriver {

enum class PromptAction { Dismiss, Accept, DismissAndNotify, AcceptAndNotify, Ignore };

struct PromptBehavior {
  // Indexed by PromptKind. Without the capability: dismiss and notify, and accept a before-unload
  // prompt (leaving the page), as the W3C default handler does.
  std::array<PromptAction, 4> actions{PromptAction::DismissAndNotify, PromptAction::DismissAndNotify,
                                      PromptAction::DismissAndNotify, PromptAction::Accept};
  nlohmann::json answer = "dismiss and notify";  // as New Session returns it

  PromptAction for_kind(PromptKind kind) const { return actions[static_cast<std::size_t>(kind)]; }
};

// Reads the capability's value; "invalid argument" for a text or member it does not know.
Result<PromptBehavior, Failure> read_prompt_behavior(const nlohmann::json& value);

bool accepts(PromptAction action);
bool notifies(PromptAction action);  // the command then fails with "unexpected alert open"

}  // namespace sanvelora::webdriver
