#pragma once
// Reading a menu accelerator written as text: modifiers joined by "+", then the key
// ("CmdOrCtrl+,", "Ctrl+Shift+S", "Alt+F4"). Display-free; the menu turns the result into a GDK
// key and modifier mask.
#include <string>

#include "base/result.hh"

namespace sanvelora::shell {

struct Accelerator {
  bool control = false;  // "CmdOrCtrl", "CommandOrControl", "Ctrl", "Control"
  bool shift = false;
  bool alt = false;
  // The key: one character ("," or "S"), or a key name ("F4", "Delete").
  std::string key;
};

// Fails naming the unknown modifier, or when the key is missing.
Result<Accelerator> parse_accelerator(const std::string& text);

}  // namespace sanvelora::shell
