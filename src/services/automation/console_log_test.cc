/*
 * Checks the reading of relay messages and the per-window buffer, without a page or a main loop:
 * the messages are built as JSON by hand and the entries are added directly. The cases aim at the
 * edges, which are unusable fields, a missing time, a cut inside a character and a full queue.
 */
#include "services/automation/console_log.hh"

#include <gtest/gtest.h>

namespace sanvelora::automation {
namespace {

using Json = nlohmann::json;

TEST(ConsoleLog, ReadsTheRelaysMessagesAndNamesTheLevelsAsTheLogDoes) {
  struct Case {
    const char* method;
    const char* level;
  };
  const Case cases[] = {
      {"log", "INFO"}, {"info", "INFO"}, {"warn", "WARNING"}, {"error", "SEVERE"}, {"debug", "DEBUG"}};
  for (const auto& c : cases) {
    auto entry = console_entry_from(Json{{"level", c.method}, {"message", "m"}, {"timestamp", 1700000000123.0}});
    ASSERT_TRUE(entry) << c.method;
    EXPECT_EQ(entry->level, c.level);
    EXPECT_EQ(entry->message, "m");
    EXPECT_EQ(entry->timestamp, 1700000000123.0);
  }
}

TEST(ConsoleLog, DropsMessagesItCannotRead) {
  const Json unreadable[] = {
      Json("text"),
      Json{{"message", "no level"}},
      Json{{"level", "trace"}, {"message", "unknown level"}},
      Json{{"level", "log"}, {"message", 5}},
  };
  for (const auto& m : unreadable) EXPECT_FALSE(console_entry_from(m)) << m.dump();
  // A missing time is the time of arrival.
  auto entry = console_entry_from(Json{{"level", "log"}, {"message", "x"}});
  ASSERT_TRUE(entry);
  // The bound also tells the unit: the current time in seconds would be near 1.7e9, far below it.
  EXPECT_GT(entry->timestamp, 1.6e12);
}

TEST(ConsoleLog, CutsAVeryLongMessageOnACharacterBoundary) {
  // The two bytes of "é" stand at 65535 and 65536, so the limit falls between them. The cut must
  // go back to 65535, which drops the whole character.
  std::string text = std::string(ConsoleBuffer::max_message_bytes - 1, 'a') + "é and more";
  auto entry = console_entry_from(Json{{"level", "log"}, {"message", text}});
  ASSERT_TRUE(entry);
  EXPECT_LT(entry->message.size(), text.size());
  // dump throws on invalid UTF-8 by default, which makes it the check for a split character.
  EXPECT_NO_THROW((void)Json(entry->message).dump()) << "the cut left broken UTF-8";
  EXPECT_EQ(entry->message.substr(entry->message.size() - 3), "…");
}

TEST(ConsoleLog, KeepsEachWindowsNewestEntriesUntilTheyAreTaken) {
  ConsoleBuffer buffer;
  // Of the 1005 entries 0 to 1004, the first five are pushed out, so "5" becomes the oldest.
  for (std::size_t i = 0; i < ConsoleBuffer::max_entries_per_window + 5; ++i) {
    buffer.add("main", {"INFO", std::to_string(i), 0});
  }
  buffer.add("settings", {"SEVERE", "other window", 0});

  auto main = buffer.take("main");
  ASSERT_EQ(main.size(), ConsoleBuffer::max_entries_per_window);
  EXPECT_EQ(main.front().message, "5");
  EXPECT_EQ(main.back().message, std::to_string(ConsoleBuffer::max_entries_per_window + 4));
  EXPECT_TRUE(buffer.take("main").empty());

  // "settings" still holds its entry here, so only keep_only can have emptied it.
  buffer.keep_only({"main"});
  EXPECT_TRUE(buffer.take("settings").empty());
}

}  // namespace
}  // namespace sanvelora::automation
