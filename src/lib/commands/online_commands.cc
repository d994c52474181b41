/*
 * Reads the arguments of each online command and then always answers with an error: the first
 * argument's failure, or online_not_available when all of them pass. Callers thus see argument
 * mistakes ahead of the missing service.
 */
#include "lib/commands/online_commands.hh"

#include "lib/commands/command_args.hh"

namespace sanvelora::online {

namespace {

Error not_available() { return fail(std::string(online_not_available)); }

// Takes each argument in order and stops at the first that fails.
template <class... Takers>
Result<shell::Json> take_then_unavailable(Takers&&... takers) {
  // Empty means that no argument has failed yet.
  std::string error;
  auto take = [&](auto&& taker) {
    // This return leaves only the current call; the fold below still visits the later takers, and
    // this test turns those visits into no-ops.
    if (!error.empty()) return;
    auto r = taker();
    if (!r) error = r.error();
  };
  (take(takers), ...);
  if (!error.empty()) return fail(error);
  return not_available();
}

}  // namespace

Result<shell::Json> google_create_calendar_event(const shell::Invocation& inv) {
  // The order decides the answer: with both title and endIso bad, the error is title's.
  return take_then_unavailable([&] { return args::text(inv, "title"); },
                               [&] { return args::optional_text(inv, "description"); },
                               [&] { return args::optional_text(inv, "location"); },
                               [&] { return args::text(inv, "startIso"); },
                               [&] { return args::text(inv, "endIso"); });
}

Result<shell::Json> google_delete_calendar_event(const shell::Invocation& inv) {
  return take_then_unavailable([&] { return args::text(inv, "eventId"); });
}

Result<shell::Json> google_upload_drive_backup(const shell::Invocation& inv) {
  return take_then_unavailable([&] { return args::text(inv, "filename"); },
                               [&] { return args::byte_list(inv, "jsonBytes"); });
}

}  // namespace sanvelora::online
