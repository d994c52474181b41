// Baseline of the bridge benchmark: the same single-row select run 10,000 times on the SQLite C API
// (prepare, bind, step, finalize, as the SQL service does per request), median time per call.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "/tmp/sanvelora-bench-baseline.db";
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return 1;
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; CREATE TABLE IF NOT EXISTS t (id INTEGER PRIMARY KEY, name TEXT);"
               "INSERT OR IGNORE INTO t (id, name) VALUES (1, 'one');",
               nullptr, nullptr, nullptr);
  std::vector<double> micros;
  for (int i = 0; i < 10000; ++i) {
    const auto start = std::chrono::steady_clock::now();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, name FROM t WHERE id = $1", -1, &stmt, nullptr);
    sqlite3_bind_int64(stmt, sqlite3_bind_parameter_index(stmt, "$1"), 1);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      (void)sqlite3_column_int64(stmt, 0);
      (void)sqlite3_column_text(stmt, 1);
    }
    sqlite3_finalize(stmt);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
  std::printf("%.2f\n", micros[micros.size() / 2]);
  sqlite3_close(db);
  return 0;
}
