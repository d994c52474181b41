#pragma once
// The pages' console messages as the automation bridge keeps them: read from the relay's message,
// and held per window in a bounded buffer until the automation server takes them.
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/webdriver/browser.hh"

namespace sanvelora::automation {

// {level, message, timestamp} from the page's console relay. The level is the console method's
// name ("log", "info", "warn", "error", "debug"); anything unreadable is dropped.
std::optional<webdriver::ConsoleEntry> console_entry_from(const nlohmann::json& message);

class ConsoleBuffer {
 public:
  static constexpr std::size_t max_entries_per_window = 1000;
  static constexpr std::size_t max_message_bytes = 64 * 1024;

  // Keeps the newest `max_entries_per_window` entries of each window.
  void add(const std::string& window, webdriver::ConsoleEntry entry);
  // The window's entries, oldest first; the window's buffer is empty afterwards.
  std::vector<webdriver::ConsoleEntry> take(const std::string& window);
  // Drops what is kept for windows that no longer exist.
  void keep_only(const std::vector<std::string>& windows);

 private:
  std::map<std::string, std::deque<webdriver::ConsoleEntry>> entries_;
};

}  // namespace sanvelora::automation
