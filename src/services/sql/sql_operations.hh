#pragma once
// The SQL service's operations as the shell dispatches them:
//   "sql.load"    {db}                   → db
//   "sql.execute" {db, query, values?}   → {"rowsAffected", "lastInsertId"}
//   "sql.select"  {db, query, values?}   → rows, objects keyed by column name
//   "sql.close"   {db?}                  → true
//   "sql.batch"   {db, statements: [{query?, values?, rows?}]}
//                 → a list of one result a statement, in order: its rows when `rows` is true,
//                   else {"rowsAffected", "lastInsertId"}; the first statement that fails ends the
//                   batch with its error text, the statements before it staying done. A statement
//                   without a query runs the query of the one before it.
// Connections belong to the calling window (Invocation.caller.window_label).
#include "services/sql/sql_service.hh"
#include "shell/operation.hh"

namespace sanvelora::sql {

// The operations answer through `service`, which must outlive them.
shell::Operations sql_operations(SqlService& service);

}  // namespace sanvelora::sql
