#pragma once
// The SQL service's operations as the shell dispatches them:
//   "sql.load"    {db}                   → db
//   "sql.execute" {db, query, values?}   → {"rowsAffected", "lastInsertId"}
//   "sql.select"  {db, query, values?}   → rows, objects keyed by column name
//   "sql.close"   {db?}                  → true
// Connections belong to the calling window (Invocation.caller.window_label).
#include "services/sql/sql_service.hh"
#include "shell/operation.hh"

namespace sanvelora::sql {

// The operations answer through `service`, which must outlive them.
shell::Operations sql_operations(SqlService& service);

}  // namespace sanvelora::sql
