/*
 * Checks the cache's eviction order and its lookup by exact text against an in-memory SQLite
 * database.
 */
#include "services/sql/statement_cache.hh"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <string>

namespace sanvelora::sql {
namespace {

// The tail is the length prepare consumed: "SELECT 1" with nothing left over gives 8 - 0 = 8.
StatementCache::Kept prepared(sqlite3* db, const std::string& sql) {
  std::string_view rest;
  auto statement = Statement::prepare(db, sql, rest);
  EXPECT_TRUE(statement.ok());
  return {std::move(statement).value(), sql.size() - rest.size()};
}

TEST(StatementCache, KeepsAtMostItsCapacityDroppingTheLeastRecentlyUsed) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  {
    // The inner block finalizes the cached statements before sqlite3_close, which answers
    // SQLITE_BUSY while one is left.
    StatementCache cache(2);
    cache.keep("SELECT 1", prepared(db, "SELECT 1"));
    cache.keep("SELECT 2", prepared(db, "SELECT 2"));
    ASSERT_NE(cache.find("SELECT 1"), nullptr);  // now the more recent of the two
    // The stamps are now 3 for "SELECT 1" and 2 for "SELECT 2", so the latter goes.
    cache.keep("SELECT 3", prepared(db, "SELECT 3"));
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_NE(cache.find("SELECT 1"), nullptr);
    EXPECT_EQ(cache.find("SELECT 2"), nullptr);
    EXPECT_NE(cache.find("SELECT 3"), nullptr);
    EXPECT_EQ(cache.find("SELECT 1 "), nullptr);  // kept by the exact text
  }
  EXPECT_EQ(sqlite3_close(db), SQLITE_OK);  // every kept statement was finalized
}

}  // namespace
}  // namespace sanvelora::sql
