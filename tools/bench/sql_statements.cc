// Baseline for the data store's query benchmark (ui/data/bench): runs statements straight on the
// SQLite C API, with the same SQLite build as the SQL service, and reports how long each run took.
//
// Usage: bench_sql_statements DATABASE_FILE
// Reads one JSON request per line from standard input, {"query": ..., "values": [...], "runs": N},
// and answers each with one line {"rows": R, "timesMs": [...]}: per run, the time to prepare the
// statement, bind $1, $2, … by name, step through every row reading each column, and finalise it.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace {

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct Finalize {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};

bool bind_all(sqlite3_stmt* stmt, const nlohmann::json& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string name = "$" + std::to_string(i + 1);
    const int index = sqlite3_bind_parameter_index(stmt, name.c_str());
    if (index == 0) continue;
    const auto& value = values[i];
    int rc = SQLITE_OK;
    if (value.is_null()) {
      rc = sqlite3_bind_null(stmt, index);
    } else if (value.is_number_integer()) {
      rc = sqlite3_bind_int64(stmt, index, value.get<sqlite3_int64>());
    } else if (value.is_number()) {
      rc = sqlite3_bind_double(stmt, index, value.get<double>());
    } else {
      const auto text = value.get<std::string>();
      rc = sqlite3_bind_text(stmt, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) return false;
  }
  return true;
}

// One run; answers the number of rows, or -1 on a failure (the message goes to standard error).
long run_once(sqlite3* db, const std::string& query, const nlohmann::json& values) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, query.c_str(), static_cast<int>(query.size()), &raw, nullptr) != SQLITE_OK) {
    std::cerr << sqlite3_errmsg(db) << '\n';
    return -1;
  }
  std::unique_ptr<sqlite3_stmt, Finalize> stmt(raw);
  if (!bind_all(stmt.get(), values)) {
    std::cerr << sqlite3_errmsg(db) << '\n';
    return -1;
  }
  long rows = 0;
  std::size_t touched = 0;
  for (;;) {
    const int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      std::cerr << sqlite3_errmsg(db) << '\n';
      return -1;
    }
    ++rows;
    const int columns = sqlite3_column_count(stmt.get());
    for (int c = 0; c < columns; ++c) {
      switch (sqlite3_column_type(stmt.get(), c)) {
        case SQLITE_INTEGER: touched += static_cast<std::size_t>(sqlite3_column_int64(stmt.get(), c)); break;
        case SQLITE_FLOAT: touched += static_cast<std::size_t>(sqlite3_column_double(stmt.get(), c)); break;
        case SQLITE_NULL: break;
        default: touched += static_cast<std::size_t>(sqlite3_column_bytes(stmt.get(), c)); break;
      }
    }
  }
  // Keeps the column reads from being optimised away.
  if (touched == static_cast<std::size_t>(-1)) std::cerr << touched;
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: bench_sql_statements DATABASE_FILE\n";
    return 2;
  }
  sqlite3* raw = nullptr;
  if (sqlite3_open_v2(argv[1], &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    std::cerr << "cannot open " << argv[1] << ": " << (raw ? sqlite3_errmsg(raw) : "out of memory") << '\n';
    sqlite3_close_v2(raw);
    return 1;
  }
  std::unique_ptr<sqlite3, CloseDb> db(raw);
  sqlite3_busy_timeout(db.get(), 5000);

  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    const auto request = nlohmann::json::parse(line, nullptr, false);
    if (request.is_discarded() || !request.contains("query")) {
      std::cerr << "not a request: " << line << '\n';
      return 1;
    }
    const auto query = request["query"].get<std::string>();
    const auto values = request.value("values", nlohmann::json::array());
    const int runs = request.value("runs", 1);
    nlohmann::json times = nlohmann::json::array();
    long rows = 0;
    for (int i = 0; i < runs; ++i) {
      const auto start = std::chrono::steady_clock::now();
      rows = run_once(db.get(), query, values);
      const auto end = std::chrono::steady_clock::now();
      if (rows < 0) return 1;
      times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::cout << nlohmann::json{{"rows", rows}, {"timesMs", times}}.dump() << std::endl;
  }
  return 0;
}
