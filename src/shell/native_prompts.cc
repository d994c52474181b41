/*
 * Holds the open prompts in one process-wide list, in the order they opened, and tells the
 * listeners of each addition. A box is entered under a fresh id, and typing into it or removing it
 * goes by that id. Lookups hand out copies, so a copy taken earlier does not show text typed
 * later.
 */
#include "shell/native_prompts.hh"

#include <vector>

namespace sanvelora::shell {

namespace {
std::vector<NativePrompt>& open_prompts() {
  static std::vector<NativePrompt> prompts;
  return prompts;
}
std::vector<std::function<void(const NativePrompt&)>>& listeners() {
  static std::vector<std::function<void(const NativePrompt&)>> all;
  return all;
}
int last_id = 0;
}  // namespace

int add_native_prompt(NativePrompt prompt) {
  // Counts from 1, so the 0 that a NativePrompt starts with matches no listed box.
  prompt.id = ++last_id;
  open_prompts().push_back(prompt);
  for (const auto& listener : listeners()) listener(prompt);
  return prompt.id;
}

void remove_native_prompt(int id) {
  auto& prompts = open_prompts();
  std::erase_if(prompts, [id](const NativePrompt& p) { return p.id == id; });
}

std::optional<NativePrompt> current_native_prompt(const std::optional<std::string>& window_label) {
  const auto& prompts = open_prompts();
  for (auto it = prompts.rbegin(); it != prompts.rend(); ++it) {
    if (!window_label || it->window_label == *window_label) return *it;
  }
  return std::nullopt;
}

bool type_into_native_prompt(int id, std::string text) {
  for (auto& p : open_prompts()) {
    if (p.id == id) {
      p.typed = std::move(text);
      return true;
    }
  }
  return false;
}

void add_native_prompt_listener(std::function<void(const NativePrompt&)> listener) {
  listeners().push_back(std::move(listener));
}

}  // namespace sanvelora::shell
