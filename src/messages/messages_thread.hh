#pragma once
// The support thread as the message function returns it for a list request, read strictly: one
// JSON object followed only by white space, unlisted members ignored at both levels, a listed
// member twice fails the whole reply, `messages` required as a list, and every message needs its
// three texts (one bad message fails the thread, no partial thread is returned).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hh"

namespace sanvelora::messages {

struct SupportMessage {
  std::string sender;  // "tolmark" for the maker's replies
  std::string body;
  std::string created_at;  // as the backend writes it
};

struct MessagesThread {
  std::optional<std::string> contact_name;  // absent when missing or null in the reply
  std::optional<std::string> phone;
  std::vector<SupportMessage> messages;
};

// The thread, or the HTTP client's text for a reply that does not decode (no prefix).
Result<MessagesThread> parse_messages_thread(std::string_view body);

// {"contactName":…|null,"phone":…|null,"messages":[{"sender","body","created_at"},…]}: only the
// listed members, in this order, an absent contact written as null.
std::string messages_thread_json(const MessagesThread& thread);

}  // namespace sanvelora::messages
