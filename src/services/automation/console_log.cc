/*
 * Turns a relayed JSON message into a console entry, or into nothing when its level or text cannot
 * be used, and holds entries in one queue per window. Entries wait in order of arrival until they
 * are taken, which removes the window's queue, or until their window is missing from the list of
 * those to keep. The buffer has no lock, so its calls must not overlap.
 */
#include "services/automation/console_log.hh"

#include <algorithm>
#include <chrono>

namespace sanvelora::automation {

std::optional<webdriver::ConsoleEntry> console_entry_from(const nlohmann::json& message) {
  if (!message.is_object()) return std::nullopt;
  auto level = message.find("level");
  auto text = message.find("message");
  if (level == message.end() || !level->is_string() || text == message.end() || !text->is_string()) return std::nullopt;
  webdriver::ConsoleEntry entry;
  const std::string name = level->get<std::string>();
  if (name == "error")
    entry.level = "SEVERE";
  else if (name == "warn")
    entry.level = "WARNING";
  else if (name == "debug")
    entry.level = "DEBUG";
  else if (name == "log" || name == "info")
    entry.level = "INFO";
  else
    return std::nullopt;
  entry.message = text->get<std::string>();
  if (entry.message.size() > ConsoleBuffer::max_message_bytes) {
    // Cut on a character boundary so that the text stays valid UTF-8.
    std::size_t cut = ConsoleBuffer::max_message_bytes;
    while (cut > 0 && (static_cast<unsigned char>(entry.message[cut]) & 0xC0) == 0x80) --cut;
    // The byte at cut is the first one dropped, so the loop steps back while that byte continues a
    // character. The ellipsis adds three bytes, so a kept text can reach 65539 bytes.
    entry.message.resize(cut);
    entry.message += "…";
  }
  auto stamp = message.find("timestamp");
  if (stamp != message.end() && stamp->is_number()) {
    entry.timestamp = stamp->get<double>();
  } else {
    // Milliseconds since the epoch, the unit of the relay's Date.now().
    entry.timestamp = static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
  }
  return entry;
}

void ConsoleBuffer::add(const std::string& window, webdriver::ConsoleEntry entry) {
  auto& list = entries_[window];
  list.push_back(std::move(entry));
  while (list.size() > max_entries_per_window) list.pop_front();
}

std::vector<webdriver::ConsoleEntry> ConsoleBuffer::take(const std::string& window) {
  auto it = entries_.find(window);
  if (it == entries_.end()) return {};
  // The entries are moved out, so the erase must come after this.
  std::vector<webdriver::ConsoleEntry> out(std::make_move_iterator(it->second.begin()),
                                           std::make_move_iterator(it->second.end()));
  entries_.erase(it);
  return out;
}

void ConsoleBuffer::keep_only(const std::vector<std::string>& windows) {
  // An empty list of windows drops every queue.
  std::erase_if(entries_, [&](const auto& item) {
    return std::find(windows.begin(), windows.end(), item.first) == windows.end();
  });
}

}  // namespace sanvelora::automation
