#pragma once
// One prepared SQLite statement, finalized by its owner. Values bind by parameter name only:
// "$N" takes the N-th value of the list, wherever and however often it appears in the text
// (SQLite numbers "$1", "$2" in order of first appearance, so positions would be wrong).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.hh"

struct sqlite3;
struct sqlite3_stmt;

namespace sanvelora::sql {

// Where the text of a list of rows can be cut into lists of its rows: the offsets of commas
// between two rows, each at least `every` bytes after the one before.
struct RowBreaks {
  std::size_t every = 0;
  std::vector<std::size_t> at;
};

// Rows written as the elements of a JSON list `depth` levels deep in a document indented by two
// spaces, as the interface's JSON.stringify(document, null, 2) writes them (indented_json.hh):
// each row on a line of its own, a comma before each from the second on. Once `text` holds
// `piece_bytes` or more it is handed to `flush`, which answers false to stop the reading.
struct IndentedRows {
  int depth = 0;
  std::size_t piece_bytes = 0;
  std::function<bool(std::string&&)> flush;
  std::string text;
  std::uint64_t rows = 0;
};

// The failure of a write_indented_rows that `flush` stopped.
inline constexpr std::string_view rows_not_taken = "the rows were not all taken";

class Statement {
 public:
  // Prepares the first statement of `sql` on `db`. `rest` receives the text after it. Text that
  // holds only blanks or comments gives a statement for which empty() is true.
  static Result<Statement> prepare(sqlite3* db, std::string_view sql, std::string_view& rest);

  bool empty() const { return !stmt_; }

  // Binds `values` (a JSON list): string → text, integer → integer, float → real, bool → 0 or 1,
  // null → NULL, object or list → its JSON text. Texts are bound in place, without a copy: `values`
  // must outlive the run, up to reset(). Refuses parameters of another form than $N and a
  // $N without a value; values that no parameter names are left unused.
  Result<void> bind(const nlohmann::json& values);

  // Steps to the end. With `rows`, each result row is appended to it as an object keyed by column
  // name in column order: integers as JSON integers, reals as JSON floats, text as strings, NULL as
  // null and blobs as lists of bytes. Errors carry SQLite's own message unchanged.
  Result<void> run(const std::function<void(nlohmann::ordered_json)>* on_row);

  // Steps to the end like run, writing each result row straight into `text` as the JSON text of
  // the object run would give (a comma before it when `any_row` is already true), with no JSON
  // value built on the way. With `breaks`, the offsets where the text can be cut between rows are
  // noted as it grows.
  Result<void> write_rows(std::string& text, bool& any_row, RowBreaks* breaks = nullptr);

  // Steps to the end, writing each result row into `out` (IndentedRows); what is left in its text
  // at the end is the caller's to flush.
  Result<void> write_indented_rows(IndentedRows& out);

  // Makes a statement that ran ready to run again: its next step starts from the beginning, with
  // no value bound.
  void reset();

 private:
  struct Finalize {
    void operator()(sqlite3_stmt* stmt) const;
  };
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}

  Result<void> bind_one(int index, const nlohmann::json& value);
  nlohmann::ordered_json row() const;

  std::unique_ptr<sqlite3_stmt, Finalize> stmt_;
};

}  // namespace sanvelora::sql
