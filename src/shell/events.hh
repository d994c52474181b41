#pragma once
// Where host code sends events to the pages. The GTK shell implements it by handing each event to
// the main loop; tests implement it with a recorder. Safe to call from any thread.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace sanvelora::shell {

class EventSink {
 public:
  virtual ~EventSink() = default;
  // Sends `event` with `payload` to every page, or only to the window labelled `target`.
  virtual void emit(const std::string& event, const nlohmann::json& payload,
                    const std::optional<std::string>& target = std::nullopt) = 0;
};

// Name of the event that carries the messages of a channel argument (for example the updater's
// download progress) back to the page that passed the channel.
inline std::string channel_event(const std::string& channel_id) { return "__channel:" + channel_id; }

}  // namespace sanvelora::shell
