#pragma once
// The user prompts that are open, newest last: the native message and confirmation boxes of the
// dialog service and the boxes of the pages' own alert, confirm, prompt and before-unload
// dialogs, so that the automation server can read and answer them. Main thread only.
#include <functional>
#include <optional>
#include <string>

namespace sanvelora::shell {

enum class PromptType { Alert, Confirm, Prompt, BeforeUnload };

struct NativePrompt {
  int id = 0;
  std::string window_label;
  std::string text;
  PromptType type = PromptType::Alert;
  // Whether the page waits for the box (a dialog of the page's own): until it is closed the page
  // runs no script.
  bool blocks_page = false;
  // What the automation has typed into a prompt box, given to the page if the box is accepted.
  std::optional<std::string> typed;
  // Closes the box as if the user had chosen OK/Yes (true) or Cancel/No (false), a prompt box
  // with `typed` (else its default text) as the page's answer.
  std::function<void(bool accept, const std::optional<std::string>& typed)> answer;
};

// Registers an open box and tells the listeners; answers its id.
int add_native_prompt(NativePrompt prompt);
void remove_native_prompt(int id);
// The newest open prompt, of any window or of `window_label`.
std::optional<NativePrompt> current_native_prompt(const std::optional<std::string>& window_label = std::nullopt);
// Keeps `text` as what is typed into the open prompt `id`; false when it is gone.
bool type_into_native_prompt(int id, std::string text);
// Called with every box that opens, once it is registered.
void add_native_prompt_listener(std::function<void(const NativePrompt&)> listener);

}  // namespace sanvelora::shell
