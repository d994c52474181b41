#pragma once
// The two bodies the support-message function takes, written compactly with their members in the
// order the backend expects (the names mix snake_case and camelCase on purpose).
#include <optional>
#include <string>

namespace sanvelora::messages {

struct SendMessageRequest {
  std::string device_id;
  std::optional<std::string> contact_name;  // left out of the body when absent; "" is sent as ""
  std::optional<std::string> phone;         // likewise
  std::string body;
};

// {"action":"send","app":"sanvelora","device_id":…,["contactName":…,]["phone":…,]"body":…}
std::string send_message_json(const SendMessageRequest& request);

// {"action":"list","app":"sanvelora","device_id":…}
std::string list_messages_json(const std::string& device_id);

}  // namespace sanvelora::messages
