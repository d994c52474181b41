/*
 * Compares the indented JSON writers with fixed expected text, first value by value and then for
 * whole rows read from in-memory databases. The row tests go through the local select_indented,
 * which collects the pieces handed to the flush callback together with the final row count or
 * error. By varying the piece size and the number of pieces accepted, they cover how output is
 * split, what an empty result gives, and how a reading ends early.
 */
#include "services/sql/indented_json.hh"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "services/sql/database.hh"

namespace sanvelora::sql {
namespace {

// Each value beside the text the interface's JSON.stringify gives for it (taken from Node).
TEST(IndentedJson, NumbersAreWrittenAsTheInterfacePrintsThem) {
  // The pairs around 1e21 and 1e-6 sit on the switches of notation. For 1e20 the digits are "1"
  // and the point falls after 21 places, so 20 zeros are added; 1e21 needs 22 places and turns to
  // exponent form. 0.000001 gets five zeros after the point, and 1e-7 would need six, so it is
  // written with an exponent.
  const std::pair<double, const char*> reals[] = {
      {0.1, "0.1"},
      {-2.25, "-2.25"},
      {1e21, "1e+21"},
      {1e20, "100000000000000000000"},
      {123456789012345680000.0, "123456789012345680000"},
      {1e-7, "1e-7"},
      {0.000001, "0.000001"},
      {123e-20, "1.23e-18"},
      {0.3 + 0.6, "0.8999999999999999"},
      {1.0 / 3, "0.3333333333333333"},
      {4.35, "4.35"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {-0.0, "0"},
      {100, "100"},
      {std::nan(""), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& [value, expected] : reals) {
    std::string out;
    append_script_number(out, value);
    EXPECT_EQ(out, expected) << value;
  }
  // 2^53 is still written exactly. 2^53 + 1 goes through double, where the tie rounds to the even
  // neighbour, 9007199254740992. The largest value becomes 2^63, whose shortest digits are
  // 9223372036854776, padded with three zeros to 19 places.
  const std::pair<std::int64_t, const char*> integers[] = {
      {0, "0"},
      {-42, "-42"},
      {9007199254740992, "9007199254740992"},
      {9007199254740993, "9007199254740992"},
      {-(std::int64_t{1} << 60), "-1152921504606847000"},
      {std::numeric_limits<std::int64_t>::max(), "9223372036854776000"},
  };
  for (const auto& [value, expected] : integers) {
    std::string out;
    append_script_integer(out, value);
    EXPECT_EQ(out, expected) << value;
  }
}

TEST(IndentedJson, TextKeepsItsCharactersAndEscapesOnlyWhatJsonMust) {
  // DEL, the slash, ë and U+2028 stay as they are, unlike in append_json_string, which escapes all
  // of these but the slash. The NUL is added as a separate string because a plain literal would be
  // cut short at it.
  const std::pair<std::string, std::string> cases[] = {
      {"", R"("")"},
      {"a\x01\x1f\x7f\"\\\b\f\n\r\t/ë😀\u2028", "\"a\\u0001\\u001f\x7f\\\"\\\\\\b\\f\\n\\r\\t/ë😀\u2028\""},
      {std::string("NUL ") + std::string(1, '\0') + "!", R"("NUL \u0000!")"},
      // Bad bytes become U+FFFD, as the select's answer gives them to the interface.
      {"bad \xff end", "\"bad \xef\xbf\xbd end\""},
  };
  for (const auto& [text, expected] : cases) {
    std::string out;
    append_indented_string(out, text);
    EXPECT_EQ(out, expected);
  }
}

struct Written {
  std::vector<std::string> pieces;
  Result<std::uint64_t> rows;
};

// Gathers the pieces of one query. The callback keeps a piece before it answers, so with take = 3
// the third piece is stored and the answer to it is false. The leading 2 is the level of the list:
// its rows open one level deeper, six spaces in.
Written select_indented(Database& db, const std::string& query, std::size_t piece_bytes, std::size_t take = 1000) {
  Written written{{}, 0};
  IndentedRows out{2,
                   piece_bytes,
                   [&](std::string&& piece) {
                     written.pieces.push_back(std::move(piece));
                     return written.pieces.size() < take;
                   },
                   {},
                   0};
  written.rows = db.select_indented(query, nlohmann::json::array(), out);
  return written;
}

// Nothing is put between the pieces, so the commas and line breaks between rows must already be in
// them.
std::string joined(const std::vector<std::string>& pieces) {
  std::string all;
  for (const auto& piece : pieces) all += piece;
  return all;
}

TEST(IndentedJson, RowsAreTheElementsOfAListInsideTheDocument) {
  auto db = Database::open_in_memory();
  ASSERT_TRUE(db) << db.error();
  ASSERT_TRUE(
      db.value().execute("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, weight REAL, data BLOB, note TEXT);"
                         "INSERT INTO t VALUES (1, 'Ana \"A\"', 1.5, x'0102', NULL), (2, 'Éva', 1e21, x'', 'x');",
                         nlohmann::json::array()));
  // Each row as JSON.stringify({data: {t: [row, row]}}, null, 2) has it, from the line before it.
  const std::string expected =
      "\n      {\n        \"id\": 1,\n        \"name\": \"Ana \\\"A\\\"\",\n        \"weight\": 1.5,\n"
      "        \"data\": [\n          1,\n          2\n        ],\n        \"note\": null\n      },"
      "\n      {\n        \"id\": 2,\n        \"name\": \"Éva\",\n        \"weight\": 1e+21,\n"
      "        \"data\": [],\n        \"note\": \"x\"\n      }";
  // The limit of 1 MiB is far above the size of both rows, so they arrive as one piece.
  auto whole = select_indented(db.value(), "SELECT * FROM t ORDER BY id", 1 << 20);
  ASSERT_TRUE(whole.rows) << whole.rows.error();
  EXPECT_EQ(whole.rows.value(), 2u);
  ASSERT_EQ(whole.pieces.size(), 1u);
  EXPECT_EQ(whole.pieces[0], expected);

  // Small pieces end after a row and join to the same text.
  auto pieces = select_indented(db.value(), "SELECT * FROM t ORDER BY id", 10);
  // Each row alone is longer than 10 bytes, so each fills a piece.
  ASSERT_TRUE(pieces.rows);
  EXPECT_EQ(pieces.pieces.size(), 2u);
  EXPECT_EQ(joined(pieces.pieces), expected);

  // An empty result is a success with a count of 0, and the callback is not called at all.
  auto none = select_indented(db.value(), "SELECT * FROM t WHERE id > 5", 10);
  ASSERT_TRUE(none.rows);
  EXPECT_EQ(none.rows.value(), 0u);
  EXPECT_TRUE(none.pieces.empty());
}

TEST(IndentedJson, AFlushThatTakesNoMoreStopsTheReading) {
  auto db = Database::open_in_memory();
  ASSERT_TRUE(db);
  ASSERT_TRUE(
      db.value().execute("CREATE TABLE t (id INTEGER PRIMARY KEY); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                         "SELECT i + 1 FROM n WHERE i < 100) INSERT INTO t SELECT i FROM n;",
                         nlohmann::json::array()));
  // With a limit of 1 byte each row makes a piece, so the reading ends at the third of 100 rows,
  // and the refusal is reported as an error rather than as a short count.
  auto stopped = select_indented(db.value(), "SELECT * FROM t", 1, 3);
  ASSERT_FALSE(stopped.rows);
  EXPECT_EQ(stopped.rows.error(), rows_not_taken);
  EXPECT_EQ(stopped.pieces.size(), 3u);

  // A failing query keeps SQLite's own message, so callers can tell it from rows_not_taken.
  auto failed = select_indented(db.value(), "SELECT * FROM missing", 1);
  ASSERT_FALSE(failed.rows);
  EXPECT_EQ(failed.rows.error(), "no such table: missing");
}

}  // namespace
}  // namespace sanvelora::sql
