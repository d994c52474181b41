#include "services/sql/sql_operations.hh"

#include <optional>
#include <string>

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

Result<StatementRequest> statement_request(const Invocation& inv) {
  const Json* args = shell::argument_object(inv);
  if (args == nullptr) return fail("the arguments must be an object");
  auto db = shell::text_argument(*args, "db");
  if (!db) return fail("missing text argument db");
  auto query = shell::text_argument(*args, "query");
  if (!query) return fail("missing text argument query");
  Json values = Json::array();
  if (auto found = args->find("values"); found != args->end() && !found->is_null()) {
    if (!found->is_array()) return fail("values must be a list");
    values = *found;
  }
  // "waitsForLock": false, for a BEGIN IMMEDIATE that the page retries itself.
  LockWait lock_wait = LockWait::UpToTimeout;
  if (auto found = args->find("waitsForLock"); found != args->end() && !found->is_null()) {
    if (!found->is_boolean()) return fail("waitsForLock must be true or false");
    if (!found->get<bool>()) lock_wait = LockWait::None;
  }
  return StatementRequest{std::move(*db), std::move(*query), std::move(values), lock_wait};
}

CallerWaits waits_of(const Invocation& inv) {
  return inv.others_in_flight ? CallerWaits::WithOthersInFlight : CallerWaits::ForThisAlone;
}

}  // namespace

shell::Operations sql_operations(SqlService& service) {
  shell::Operations operations;
  operations.push_back({"sql.load", [&service](Invocation inv) {
                          const Json* args = shell::argument_object(inv);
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
                          std::optional<std::string> db;
                          if (args != nullptr && args->contains("db") && !args->at("db").is_null()) {
                            db = shell::text_argument(*args, "db");
                            if (!db) return inv.respond.fail("db must be text");
                          }
                          service.close(inv.caller.window_label, db, inv.respond);
                        }});
  return operations;
}

}  // namespace sanvelora::sql
