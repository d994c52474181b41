/*
 * Checks which connection texts the parser accepts and which file path an accepted one leads to,
 * without opening a database, so the folder "/data/app" need not exist.
 */
#include "services/sql/connection_target.hh"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sanvelora::sql {
namespace {

TEST(ConnectionTarget, NamesAFileInTheDataFolderOrAnInMemoryDatabase) {
  auto file = parse_connection_text("sqlite:patients.db");
  // A failed parse ends the test here, before value() is read from a result that holds none.
  ASSERT_TRUE(file.ok()) << file.error();
  EXPECT_FALSE(file.value().in_memory);
  EXPECT_EQ(target_path(file.value(), "/data/app"), "/data/app/patients.db");

  auto memory = parse_connection_text("sqlite::memory:");
  ASSERT_TRUE(memory.ok()) << memory.error();
  EXPECT_TRUE(memory.value().in_memory);
}

TEST(ConnectionTarget, ANamedFurtherConnectionOpensTheSameFile) {
  auto further = parse_connection_text("sqlite:patients.db#backup-export");
  ASSERT_TRUE(further.ok()) << further.error();
  EXPECT_FALSE(further.value().in_memory);
  // The word after # must not reach the path, or SQLite would create a second file named
  // "patients.db#backup-export".
  EXPECT_EQ(target_path(further.value(), "/data/app"), "/data/app/patients.db");
  auto memory = parse_connection_text("sqlite::memory:#2");
  ASSERT_TRUE(memory.ok()) << memory.error();
  EXPECT_TRUE(memory.value().in_memory);
  // In turn: an empty word, a capital letter, a slash, a second #, no name before the #, and a
  // path before it.
  for (const std::string& db :
       std::vector<std::string>{"sqlite:patients.db#", "sqlite:patients.db#Export", "sqlite:patients.db#a/b",
                                "sqlite:patients.db#a#b", "sqlite:#export", "sqlite:../x.db#export"}) {
    EXPECT_FALSE(parse_connection_text(db).ok()) << db;
  }
}

TEST(ConnectionTarget, RefusesTextsThatAreNoPlainFileName) {
  // The length counts the NUL: 7 bytes of "sqlite:" and 6 of name. Without it the string would end
  // at "sqlite:a".
  const std::string with_nul("sqlite:a\0b.db", 13);
  // "a..b" holds no slash and is still refused.
  for (const std::string& db : std::vector<std::string>{"patients.db", "mysql:patients.db", "sqlite:", "sqlite:.",
                                                        "sqlite:..", "sqlite:../patients.db", "sqlite:/etc/passwd",
                                                        "sqlite:dir/patients.db", "sqlite:a..b", with_nul}) {
    auto target = parse_connection_text(db);
    EXPECT_FALSE(target.ok()) << db;
  }
}

}  // namespace
}  // namespace sanvelora::sql
