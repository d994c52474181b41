#pragma once
// Keeps a connection's statements inside its own database file. Pages choose their statements, so
// without this one could open any file the account may write: ATTACH opens or creates a database
// anywhere (and INSERT then writes into it), VACUUM INTO writes a whole copy of the database
// anywhere, and the temp_store_directory and data_store_directory pragmas move SQLite's files
// elsewhere. Such a statement fails with SQLite's "not authorized" ("authorization denied" for
// VACUUM INTO, which is refused as it runs) and the connection stays usable. Plain VACUUM goes on
// working, and extension loading is left out of the SQLite build.
struct sqlite3;

namespace sanvelora::sql {

// Installs the guard on `db` as its authorizer, for the connection's life.
void keep_to_own_file(sqlite3* db);

}  // namespace sanvelora::sql
