/*
 * Compares the request bodies as whole strings, which pins member order, spacing and escaping
 * together.
 */
#include "messages/message_requests.hh"

#include <gtest/gtest.h>

namespace sanvelora::messages {
namespace {

TEST(MessageRequests, ASendLeavesOutOnlyTheAbsentContactMembers) {
  struct Case {
    std::optional<std::string> contact_name;
    std::optional<std::string> phone;
    std::string json;
  };
  // An empty contact name or phone is written as "", and only nullopt drops the member. The last
  // row shows Ë kept as UTF-8 and quotes escaped; the body's leading space and line break survive
  // in every row.
  const Case cases[] = {
      {std::nullopt, std::nullopt, R"({"action":"send","app":"sanvelora","device_id":"d-1","body":" Hi\n"})"},
      {"", std::nullopt, R"({"action":"send","app":"sanvelora","device_id":"d-1","contactName":"","body":" Hi\n"})"},
      {std::nullopt, "", R"({"action":"send","app":"sanvelora","device_id":"d-1","phone":"","body":" Hi\n"})"},
      {"Dr. Ëra \"E\"", "+355 69",
       R"({"action":"send","app":"sanvelora","device_id":"d-1","contactName":"Dr. Ëra \"E\"","phone":"+355 69","body":" Hi\n"})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(send_message_json({"d-1", c.contact_name, c.phone, " Hi\n"}), c.json);
  }
}

TEST(MessageRequests, AListNamesTheActionTheAppAndTheDevice) {
  EXPECT_EQ(list_messages_json("d-1"), R"({"action":"list","app":"sanvelora","device_id":"d-1"})");
  // An empty device id is neither rejected nor left out.
  EXPECT_EQ(list_messages_json(""), R"({"action":"list","app":"sanvelora","device_id":""})");
}

}  // namespace
}  // namespace sanvelora::messages
