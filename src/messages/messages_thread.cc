/*
 * Reads the backend's thread reply into structs and writes those structs out again as JSON for the
 * page. Parsing goes from the whole body to the outer record, then the list, then each message,
 * and an error at one level travels back up unchanged until parse_messages_thread puts the decode
 * prefix on it. Writing rebuilds the JSON from the fields alone, so whatever the reader ignored is
 * gone.
 */
#include "messages/messages_thread.hh"

#include <nlohmann/json.hpp>

#include "online/reply_reader.hh"

namespace sanvelora::messages {

namespace {

namespace reply = online::reply;
using Ordered = nlohmann::ordered_json;

Error decode_failure(const std::string& reason) { return fail(std::string(online::reply_decode_failure) + reason); }

// Errors leave here without the decode prefix; adding it here as well would make it appear twice.
Result<SupportMessage> read_message(const reply::Value& value) {
  SupportMessage message;
  // The flag after each name says whether the member must be present. Values are stored straight
  // into `message`, which is returned only if the whole record was read.
  auto read = reply::read_record(value, "SupportMessage",
                                 {
                                     {"sender", true, reply::into(message.sender, reply::read_text)},
                                     {"body", true, reply::into(message.body, reply::read_text)},
                                     {"created_at", true, reply::into(message.created_at, reply::read_text)},
                                 });
  if (!read) return Error{read.error()};
  return message;
}

// An absent contact stays visible as null here, whereas a send request leaves the member out.
Ordered text_or_null(const std::optional<std::string>& text) { return text ? Ordered(*text) : Ordered(nullptr); }

}  // namespace

Result<MessagesThread> parse_messages_thread(std::string_view body) {
  auto tree = reply::read_body(body);
  if (!tree) return decode_failure(tree.error());
  MessagesThread thread;
  auto read_messages = [](const reply::Value& value) { return reply::read_list(value, read_message); };
  auto read =
      reply::read_record(tree.value(), "MessagesThread",
                         {
                             {"contactName", false, reply::into(thread.contact_name, reply::read_optional_text)},
                             {"phone", false, reply::into(thread.phone, reply::read_optional_text)},
                             {"messages", true, reply::into(thread.messages, read_messages)},
                         });
  if (!read) return decode_failure(read.error());
  return thread;
}

std::string messages_thread_json(const MessagesThread& thread) {
  Ordered messages = Ordered::array();
  for (const SupportMessage& message : thread.messages) {
    Ordered m;
    m["sender"] = message.sender;
    m["body"] = message.body;
    m["created_at"] = message.created_at;
    messages.push_back(std::move(m));
  }
  Ordered out;
  out["contactName"] = text_or_null(thread.contact_name);
  out["phone"] = text_or_null(thread.phone);
  out["messages"] = std::move(messages);
  // Compact output; invalid UTF-8 is replaced, since dump would otherwise throw on it.
  return out.dump(-1, ' ', false, Ordered::error_handler_t::replace);
}

}  // namespace sanvelora::messages
