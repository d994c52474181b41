#pragma once
// The support-message commands: `send_message` posts one message of the practice to the maker's
// message function, `list_messages` fetches the installation's thread. Both under the backend call
// convention of backend_call.hh; the host keeps nothing between calls.
#include <string>
#include <string_view>

#include "base/result.hh"
#include "messages/message_requests.hh"
#include "messages/messages_thread.hh"
#include "online/online_settings.hh"
#include "shell/invocation.hh"

namespace sanvelora::messages {

inline constexpr std::string_view message_function = "/functions/v1/sanvelora-message";
inline constexpr std::string_view send_failed = "failed to send message: ";
inline constexpr std::string_view load_failed = "failed to load messages: ";

// Success never reads the reply body.
Result<void> send_support_message(const online::OnlineSettings& settings, const SendMessageRequest& request);
Result<MessagesThread> load_messages_thread(const online::OnlineSettings& settings, const std::string& device_id);

// The commands, on the compiled-in settings: arguments `deviceId`, `contactName` and `phone`
// (optional), `body`; null on success.
shell::Reply send_message(const shell::Invocation& inv);
// Argument `deviceId`; the thread as messages_thread_json writes it.
shell::Reply list_messages(const shell::Invocation& inv);

}  // namespace sanvelora::messages
