/*
 * Peels modifiers off the left of the text one separator at a time, setting a flag for each, and
 * takes what remains as the key. Modifier names match exactly, case included, while the key is
 * passed on unchecked.
 */
#include "shell/accelerator.hh"

namespace sanvelora::shell {

Result<Accelerator> parse_accelerator(const std::string& text) {
  Accelerator accelerator;
  std::string rest = text;
  // A "+" at the very start, or right after another "+", is the key itself ("Ctrl++").
  for (auto plus = rest.find('+', 1); plus != std::string::npos; plus = rest.find('+', 1)) {
    const std::string modifier = rest.substr(0, plus);
    if (modifier == "CmdOrCtrl" || modifier == "CommandOrControl" || modifier == "Ctrl" || modifier == "Control") {
      accelerator.control = true;
    } else if (modifier == "Shift") {
      accelerator.shift = true;
    } else if (modifier == "Alt") {
      accelerator.alt = true;
    } else {
      return fail("unknown accelerator modifier `" + modifier + "`");
    }
    // For "Ctrl++" the first pass cuts at index 4 and leaves "+"; searching that from index 1
    // finds nothing, so "+" becomes the key.
    rest = rest.substr(plus + 1);
  }
  // Reached by an empty text and by one that ends in its separator, such as "Ctrl+".
  if (rest.empty()) return fail("the accelerator `" + text + "` names no key");
  accelerator.key = rest;
  return accelerator;
}

}  // namespace sanvelora::shell
