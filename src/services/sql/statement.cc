/*
 * Turns SQL text into prepared SQLite statements, binds JSON values to them, and delivers their
 * result rows either as JSON objects or as JSON text appended to a caller's buffer. A caller
 * prepares a statement, binds values, steps it through one of the three running methods, and calls
 * reset before binding again. The two text writers share a stepping helper that fixes the column
 * names at the first row, while the object path builds each row separately. Both paths resolve
 * repeated column names alike: first position, last value. SQLite failures come back as results
 * carrying the connection's message.
 */
#include "services/sql/statement.hh"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "services/sql/indented_json.hh"
#include "services/sql/json_text.hh"

namespace sanvelora::sql {

namespace {

// "$N" with N a decimal number from 1 → N; anything else → nullopt.
std::optional<std::size_t> parameter_number(const char* name) {
  // A leading zero is refused, so "$0" and "$01" are both rejected and each number has a single
  // spelling.
  if (name == nullptr || name[0] != '$' || name[1] == '\0' || name[1] == '0') return std::nullopt;
  std::size_t n = 0;
  for (const char* p = name + 1; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return std::nullopt;
    // Checked before multiplying, so that n * 10 plus a digit of up to 9 cannot wrap around to a
    // small, valid-looking number.
    if (n > (std::numeric_limits<std::size_t>::max() - 9) / 10) return std::nullopt;
    n = n * 10 + static_cast<std::size_t>(*p - '0');
  }
  return n;
}

// Copies the message at once, because SQLite owns the buffer and a later call on the same
// connection may overwrite it.
std::string error_of(sqlite3* db) { return sqlite3_errmsg(db); }

// The members of a row's object: one per distinct column name, where that name first appears,
// holding the value of the last column of that name (as an object keyed by name is filled). Read
// once the statement has run: a statement prepared again after a change of the schema can answer
// other columns.
using Members = std::vector<std::pair<std::string, int>>;
// For SELECT 1 AS a, 2 AS b, 3 AS a the list becomes (a, 2), (b, 1), so the row is written as
// {"a":3,"b":2}. The linear search keeps the order of first appearance.
Members members_of(sqlite3_stmt* stmt) {
  Members members;
  const int columns = sqlite3_column_count(stmt);
  for (int i = 0; i < columns; ++i) {
    const char* name = sqlite3_column_name(stmt, i);
    std::string key = name != nullptr ? name : "";
    auto same = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first == key; });
    if (same != members.end()) {
      same->second = i;
    } else {
      members.emplace_back(std::move(key), i);
    }
  }
  return members;
}

// Steps `stmt` to its end, calling `each` with the members of the rows' objects for every result
// row; a failure of `each` stops the stepping.
template <typename Each>
Result<void> each_row(sqlite3_stmt* stmt, Each&& each) {
  Members members;
  bool named = false;
  for (;;) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return {};
    if (rc != SQLITE_ROW) return fail(error_of(sqlite3_db_handle(stmt)));
    // Stepping comes first because sqlite3_step may itself prepare the statement again. The names
    // found at the first row then serve for the rest of the run.
    if (!named) {
      members = members_of(stmt);
      named = true;
    }
    if (auto done = each(members); !done) return done;
  }
}

// The text is fetched before its length, since the fetch may convert the value and change its byte
// count. The view points into SQLite's memory and ends with the next step, so callers must copy
// from it while on the row.
std::string_view text_column(sqlite3_stmt* stmt, int i) {
  const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
  return {value != nullptr ? value : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))};
}

// A blob of length zero yields a null pointer with size 0, which is a valid empty span. The bytes
// are borrowed until the next step.
std::span<const std::uint8_t> blob_column(sqlite3_stmt* stmt, int i) {
  const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, i));
  return {data, static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))};
}

}  // namespace

void Statement::Finalize::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

// Compiles the first statement in the text and sets rest to what follows it, as a view into the
// same buffer, so the caller's text must outlive rest. Text holding only blanks or comments
// succeeds with a null handle, which the running methods and reset accept as nothing to do. On
// failure rest keeps its former value.
Result<Statement> Statement::prepare(sqlite3* db, std::string_view sql, std::string_view& rest) {
  if (sql.size() > static_cast<std::size_t>(INT_MAX)) return fail("the statement is too long");
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, &tail);
  // Ownership is taken before the result code is looked at, so every return path finalizes the
  // handle or passes it on.
  Statement statement(stmt);
  if (rc != SQLITE_OK) return fail(error_of(db));
  const char* end = sql.data() + sql.size();
  rest = tail != nullptr ? std::string_view(tail, static_cast<std::size_t>(end - tail)) : std::string_view();
  return statement;
}

// SQLite numbers named parameters by first appearance, so the name, not the index, selects the
// value. In "WHERE a = $2 AND b = $1" index 1 is named $2 and receives values[1]. A repeated $1
// has one index and is bound once. Surplus values are ignored; a failure midway leaves the earlier
// bindings in place until reset.
Result<void> Statement::bind(const nlohmann::json& values) {
  if (!values.is_array()) return fail("values must be a list");
  const int count = sqlite3_bind_parameter_count(stmt_.get());
  for (int index = 1; index <= count; ++index) {
    const char* name = sqlite3_bind_parameter_name(stmt_.get(), index);
    const auto number = parameter_number(name);
    if (!number) {
      return fail(std::string("unsupported parameter ") + (name != nullptr ? name : "?") +
                  ": parameters are written $1, $2, ...");
    }
    if (*number > values.size()) {
      return fail("no value for parameter " + std::string(name) + ": " + std::to_string(values.size()) +
                  " values given");
    }
    if (auto bound = bind_one(index, values[*number - 1]); !bound) return bound;
  }
  return {};
}

Result<void> Statement::bind_one(int index, const nlohmann::json& value) {
  sqlite3_stmt* stmt = stmt_.get();
  int rc = SQLITE_OK;
  switch (value.type()) {
    case nlohmann::json::value_t::null: rc = sqlite3_bind_null(stmt, index); break;
    case nlohmann::json::value_t::boolean: rc = sqlite3_bind_int64(stmt, index, value.get<bool>() ? 1 : 0); break;
    case nlohmann::json::value_t::number_integer:
      rc = sqlite3_bind_int64(stmt, index, value.get<std::int64_t>());
      break;
    case nlohmann::json::value_t::number_unsigned: {
      // 9223372036854775807 is still bound as an integer, while 9223372036854775808 becomes a real
      // and may lose its low digits.
      const auto u = value.get<std::uint64_t>();
      // Beyond the 64-bit signed range only a real can hold the value.
      rc = u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
               ? sqlite3_bind_int64(stmt, index, static_cast<std::int64_t>(u))
               : sqlite3_bind_double(stmt, index, static_cast<double>(u));
      break;
    }
    case nlohmann::json::value_t::number_float: rc = sqlite3_bind_double(stmt, index, value.get<double>()); break;
    case nlohmann::json::value_t::string: {
      // Bound in place: the values outlive the run, and reset() lets go of the bindings.
      const auto& text = value.get_ref<const std::string&>();
      rc = sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
      break;
    }
    default: {
      const std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      // Arrays and objects are bound as their JSON text. That text is local to this block, so
      // SQLite must make its own copy, unlike the string case above.
      rc = sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      break;
    }
  }
  if (rc != SQLITE_OK) return fail(error_of(sqlite3_db_handle(stmt)));
  return {};
}

// Without a callback the rows are still stepped through and dropped, so the statement runs to
// completion. The callback has no way to stop the run.
Result<void> Statement::run(const std::function<void(nlohmann::ordered_json)>* on_row) {
  if (!stmt_) return {};
  for (;;) {
    const int rc = sqlite3_step(stmt_.get());
    if (rc == SQLITE_ROW) {
      if (on_row != nullptr) (*on_row)(row());
      continue;
    }
    if (rc == SQLITE_DONE) return {};
    return fail(error_of(sqlite3_db_handle(stmt_.get())));
  }
}

void Statement::reset() {
  if (!stmt_) return;
  // The result is not a new failure: sqlite3_reset repeats the error of the last step, which the
  // running method has already returned. The reset must precede the next bind, as SQLite refuses
  // to bind a statement that is still being stepped.
  sqlite3_reset(stmt_.get());
  sqlite3_clear_bindings(stmt_.get());
}

// Appends the rows without enclosing brackets. The caller holds any_row, so a later call with the
// same flag continues the list with a comma. After a failure, rows already written stay in the
// text.
Result<void> Statement::write_rows(std::string& text, bool& any_row, RowBreaks* breaks) {
  if (!stmt_) return {};
  sqlite3_stmt* stmt = stmt_.get();
  return each_row(stmt, [&](const Members& members) -> Result<void> {
    if (any_row) {
      // A break is recorded only between rows, once at least "every" bytes follow the previous
      // break, or the start of the text. With every = 100, a text of 120 bytes breaks at 120 and
      // next at 220 or later. The offset is taken before the comma, so the following piece begins
      // with it.
      if (breaks != nullptr && text.size() - (breaks->at.empty() ? 0 : breaks->at.back()) >= breaks->every) {
        breaks->at.push_back(text.size());
      }
      text += ',';
    }
    any_row = true;
    text += '{';
    bool first = true;
    for (const auto& [name, i] : members) {
      if (!first) text += ',';
      first = false;
      append_json_string(text, name);
      text += ':';
      switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER: append_json_integer(text, static_cast<std::int64_t>(sqlite3_column_int64(stmt, i))); break;
        case SQLITE_FLOAT: append_json_real(text, sqlite3_column_double(stmt, i)); break;
        case SQLITE_TEXT: append_json_string(text, text_column(stmt, i)); break;
        case SQLITE_BLOB: {
          text += '[';
          bool first_byte = true;
          for (const std::uint8_t byte : blob_column(stmt, i)) {
            if (!first_byte) text += ',';
            first_byte = false;
            append_json_integer(text, byte);
          }
          text += ']';
          break;
        }
        default: text += "null"; break;
      }
    }
    text += '}';
    return {};
  });
}

Result<void> Statement::write_indented_rows(IndentedRows& out) {
  if (!stmt_) return {};
  sqlite3_stmt* stmt = stmt_.get();
  const int row_depth = out.depth + 1;
  return each_row(stmt, [&](const Members& members) -> Result<void> {
    std::string& text = out.text;
    // The row count decides the comma, not the text, which may be empty because a flush has just
    // taken it.
    if (out.rows > 0) text += ',';
    append_line_at(text, row_depth);
    text += '{';
    bool first = true;
    for (const auto& [name, i] : members) {
      if (!first) text += ',';
      first = false;
      append_line_at(text, row_depth + 1);
      append_indented_string(text, name);
      text += ": ";
      switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER:
          append_script_integer(text, static_cast<std::int64_t>(sqlite3_column_int64(stmt, i)));
          break;
        case SQLITE_FLOAT: append_script_number(text, sqlite3_column_double(stmt, i)); break;
        case SQLITE_TEXT: append_indented_string(text, text_column(stmt, i)); break;
        case SQLITE_BLOB: {
          const auto bytes = blob_column(stmt, i);
          // Handled apart so that an empty blob stays on one line instead of getting a line break
          // between its brackets.
          if (bytes.empty()) {
            text += "[]";
            break;
          }
          text += '[';
          for (std::size_t k = 0; k < bytes.size(); ++k) {
            if (k > 0) text += ',';
            append_line_at(text, row_depth + 2);
            append_json_integer(text, bytes[k]);
          }
          append_line_at(text, row_depth + 1);
          text += ']';
          break;
        }
        default: text += "null"; break;
      }
    }
    // An object without members is written "{}", as the interface writes it.
    if (!members.empty()) append_line_at(text, row_depth);
    text += '}';
    ++out.rows;
    // Checked after a whole row, so pieces end at row boundaries and can exceed piece_bytes.
    // Whatever remains below the limit at the end stays in out.text for the caller.
    if (text.size() >= out.piece_bytes) {
      if (!out.flush(std::move(text))) return fail(std::string(rows_not_taken));
      // A moved-from string has an unspecified content, so it is cleared before the next row is
      // appended.
      text.clear();
    }
    return {};
  });
}

// Reads the row the statement currently stands on, so it is valid only between a step that
// returned a row and the next step.
nlohmann::ordered_json Statement::row() const {
  sqlite3_stmt* stmt = stmt_.get();
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  const int columns = sqlite3_column_count(stmt);
  for (int i = 0; i < columns; ++i) {
    const char* name = sqlite3_column_name(stmt, i);
    // Looking up a name that already exists returns its cell, so a later column of the same name
    // overwrites the value but keeps the position.
    nlohmann::ordered_json& cell = object[name != nullptr ? name : ""];
    switch (sqlite3_column_type(stmt, i)) {
      case SQLITE_INTEGER: cell = static_cast<std::int64_t>(sqlite3_column_int64(stmt, i)); break;
      case SQLITE_FLOAT: cell = sqlite3_column_double(stmt, i); break;
      case SQLITE_TEXT: cell = std::string(text_column(stmt, i)); break;
      case SQLITE_BLOB: {
        cell = nlohmann::ordered_json::array();
        for (const std::uint8_t byte : blob_column(stmt, i)) cell.push_back(byte);
        break;
      }
      default: cell = nullptr; break;
    }
  }
  return object;
}

}  // namespace sanvelora::sql
