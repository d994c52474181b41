/*
 * Turns the shell's JSON requests into calls on SqlService. A malformed request is answered here
 * and never reaches the service; a well-formed one is handed over with its responder, and the
 * service answers it. Execute and select share one parser, while batch has its own, which moves
 * texts out of the payload instead of copying them. The calling window's label goes with each
 * call, since it is half of the key that picks the connection.
 */
#include "services/sql/sql_operations.hh"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/result.hh"
#include "shell/payload_members.hh"

namespace sanvelora::sql {

namespace {

using shell::Invocation;
using shell::Json;

// The pieces of an execute or select request, or the reason it is malformed.
struct StatementRequest {
  std::string db;
  std::string query;
  Json values;
  LockWait lock_wait = LockWait::UpToTimeout;
};

// Checks one argument after another and stops at the first fault, so a request lacking both db and
// query is told only about db. The payload is read and copied, not changed.
Result<StatementRequest> statement_request(const Invocation& inv) {
  const Json* args = shell::argument_object(inv);
  if (args == nullptr) return fail("the arguments must be an object");
  auto db = shell::text_argument(*args, "db");
  if (!db) return fail("missing text argument db");
  auto query = shell::text_argument(*args, "query");
  if (!query) return fail("missing text argument query");
  Json values = Json::array();
  // Absent and null both leave the list empty; a text or an object is refused.
  if (auto found = args->find("values"); found != args->end() && !found->is_null()) {
    if (!found->is_array()) return fail("values must be a list");
    values = *found;
  }
  // "waitsForLock": false, for a BEGIN IMMEDIATE that the page retries itself.
  LockWait lock_wait = LockWait::UpToTimeout;
  // Only an explicit false changes the wait: true, null and absence all keep UpToTimeout.
  if (auto found = args->find("waitsForLock"); found != args->end() && !found->is_null()) {
    if (!found->is_boolean()) return fail("waitsForLock must be true or false");
    if (!found->get<bool>()) lock_wait = LockWait::None;
  }
  return StatementRequest{std::move(*db), std::move(*query), std::move(values), lock_wait};
}

// The statements of a batch request, taken out of its arguments, or the reason it is malformed
// (naming the statement by its place in the list, from 0).
struct BatchRequest {
  std::string db;
  std::vector<SqlService::BatchStatement> statements;
};

// Needs a mutable invocation because query texts and value lists are moved out of its payload.
// Once this returns, even with an error, statements in the payload may have been emptied and must
// not be read again.
Result<BatchRequest> batch_request(Invocation& inv) {
  auto* args = std::get_if<Json>(&inv.payload);
  if (args == nullptr || !args->is_object()) return fail("the arguments must be an object");
  auto db = shell::text_argument(*args, "db");
  if (!db) return fail("missing text argument db");
  auto list = args->find("statements");
  if (list == args->end() || !list->is_array()) return fail("statements must be a list");
  BatchRequest request{std::move(*db), {}};
  request.statements.reserve(list->size());
  for (std::size_t i = 0; i < list->size(); ++i) {
    Json& item = (*list)[i];
    // Prefixed to each fault below, so the third statement's reads "statements[2]: ...".
    const std::string where = "statements[" + std::to_string(i) + "]";
    if (!item.is_object()) return fail(where + " must be an object");
    // A statement without a query of its own runs the one of the statement before it: a run of
    // one statement with other values (an import's rows) carries its text once.
    auto query = item.find("query");
    std::string text;
    if (query != item.end() && query->is_string()) {
      text = std::move(query->get_ref<std::string&>());
    } else if (query != item.end() && !query->is_null()) {
      // A query of another type, such as a number, is refused and does not fall back to the
      // statement before.
      return fail(where + ": query must be text");
    } else if (request.statements.empty()) {
      return fail(where + ": missing text argument query");
    } else {
      // Copied from the statement already parsed, not from the request, whose text has been moved
      // away. This carries on along a run: in [{query: A}, {}, {}] the second takes A from the
      // first and the third takes it from the second.
      text = request.statements.back().query;
    }
    Json values = Json::array();
    if (auto found = item.find("values"); found != item.end() && !found->is_null()) {
      if (!found->is_array()) return fail(where + ": values must be a list");
      values = std::move(*found);
    }
    bool rows = false;
    if (auto found = item.find("rows"); found != item.end() && !found->is_null()) {
      if (!found->is_boolean()) return fail(where + ": rows must be true or false");
      rows = found->get<bool>();
    }
    // The texts move out of the request: a batch of long rows is not held twice.
    request.statements.push_back({std::move(text), std::move(values), rows});
  }
  return request;
}

// Lets the service hold the caller briefly for a short statement only when no other request is in
// flight.
CallerWaits waits_of(const Invocation& inv) {
  return inv.others_in_flight ? CallerWaits::WithOthersInFlight : CallerWaits::ForThisAlone;
}

}  // namespace

// Each handler takes its invocation by value, which is what allows the batch handler to empty the
// payload.
shell::Operations sql_operations(SqlService& service) {
  shell::Operations operations;
  operations.push_back({"sql.load", [&service](Invocation inv) {
                          const Json* args = shell::argument_object(inv);
                          // A payload that is no object and a missing or non-text db all end in
                          // the same answer.
                          auto db = args != nullptr ? shell::text_argument(*args, "db") : std::nullopt;
                          if (!db) return inv.respond.fail("missing text argument db");
                          service.load(inv.caller.window_label, *db, inv.respond);
                        }});
  operations.push_back({"sql.execute", [&service](Invocation inv) {
                          auto request = statement_request(inv);
                          if (!request) return inv.respond.fail(request.error());
                          auto& r = request.value();
                          service.execute(inv.caller.window_label, r.db, std::move(r.query), std::move(r.values),
                                          inv.respond, waits_of(inv), r.lock_wait);
                        }});
  operations.push_back({"sql.select", [&service](Invocation inv) {
                          auto request = statement_request(inv);
                          if (!request) return inv.respond.fail(request.error());
                          auto& r = request.value();
                          service.select(inv.caller.window_label, r.db, std::move(r.query), std::move(r.values),
                                         inv.respond, waits_of(inv));
                        }});
  operations.push_back({"sql.close", [&service](Invocation inv) {
                          const Json* args = shell::argument_object(inv);
                          // Stays empty when db is absent or null, and the service then closes all
                          // of the window's connections. A db of another type is therefore an
                          // error: treating it as absent would close more than was asked for.
                          std::optional<std::string> db;
                          if (args != nullptr && args->contains("db") && !args->at("db").is_null()) {
                            db = shell::text_argument(*args, "db");
                            if (!db) return inv.respond.fail("db must be text");
                          }
                          service.close(inv.caller.window_label, db, inv.respond);
                        }});
  operations.push_back({"sql.batch", [&service](Invocation inv) {
                          auto request = batch_request(inv);
                          if (!request) return inv.respond.fail(request.error());
                          auto& r = request.value();
                          service.batch(inv.caller.window_label, r.db, std::move(r.statements), inv.respond,
                                        waits_of(inv));
                        }});
  return operations;
}

}  // namespace sanvelora::sql
