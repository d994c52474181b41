#include "services/sql/file_guard.hh"

#include <sqlite3.h>

namespace sanvelora::sql {

namespace {

bool is_directory_pragma(const char* name) {
  return name != nullptr &&
         (sqlite3_stricmp(name, "temp_store_directory") == 0 || sqlite3_stricmp(name, "data_store_directory") == 0);
}

// Whether a statement of `db` is in the middle of running.
bool a_statement_runs(sqlite3* db) {
  for (sqlite3_stmt* statement = sqlite3_next_stmt(db, nullptr); statement != nullptr;
       statement = sqlite3_next_stmt(db, statement)) {
    if (sqlite3_stmt_busy(statement) != 0) return true;
  }
  return false;
}

// The authorizer: SQLite asks it about each action while it prepares a statement.
int authorize(void* db, int action, const char* first, const char* /*second*/, const char* /*schema*/,
              const char* /*trigger*/) {
  switch (action) {
    case SQLITE_ATTACH: {
      // A page's ATTACH is asked about while it is prepared, when nothing runs (a file name that
      // is bound or computed comes as null). VACUUM attaches its new copy itself, while it runs:
      // plain VACUUM a nameless temporary database (""), VACUUM INTO its target by name. Only the
      // first is let through.
      const bool vacuum_scratch = first != nullptr && *first == '\0' && a_statement_runs(static_cast<sqlite3*>(db));
      return vacuum_scratch ? SQLITE_OK : SQLITE_DENY;
    }
    case SQLITE_PRAGMA: return is_directory_pragma(first) ? SQLITE_DENY : SQLITE_OK;
    default: return SQLITE_OK;
  }
}

}  // namespace

void keep_to_own_file(sqlite3* db) { sqlite3_set_authorizer(db, authorize, db); }

}  // namespace sanvelora::sql
