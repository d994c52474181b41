#pragma once
// The native message and confirmation boxes that are open, newest last, so that the automation
// server can read and answer them as user prompts. Main thread only.
#include <functional>
#include <optional>
#include <string>

namespace sanvelora::shell {

struct NativePrompt {
  int id = 0;
  std::string window_label;
  std::string text;
  bool is_confirmation = false;
  // Closes the box as if the user had chosen OK/Yes (true) or Cancel/No (false).
  std::function<void(bool)> answer;
};

int add_native_prompt(NativePrompt prompt);  // answers the new prompt's id
void remove_native_prompt(int id);
// The newest open prompt, of any window or of `window_label`.
std::optional<NativePrompt> current_native_prompt(const std::optional<std::string>& window_label = std::nullopt);

}  // namespace sanvelora::shell
