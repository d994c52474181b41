/*
 * Runs each Drive or Calendar command in the same steps: read the arguments, make the Google call
 * with the system's token ports, and turn its Result into a shell reply. A failed argument returns
 * before the ports are built, so neither the secret store nor the network is touched. Error texts
 * pass on unchanged.
 */
#include "google/drive_calendar_commands.hh"

#include "google/calendar_events.hh"
#include "google/drive_calendar_args.hh"
#include "google/drive_upload.hh"
#include "google/sign_in.hh"
#include "google/system_time_zone.hh"
#include "google/token_store.hh"

namespace sanvelora::google {

namespace {

// The compiled-in settings, the desktop's secret store and the system clock.
TokenPorts system_token_ports() { return {online::online_settings(), load_tokens, save_tokens, system_now_seconds}; }

shell::Reply reply_of(Result<std::string> id) {
  return id ? shell::Reply::ok(std::move(id).value()) : shell::Reply::fail(id.error());
}

}  // namespace

shell::Reply google_create_calendar_event(const shell::Invocation& inv) {
  auto args = calendar_event_args(inv);
  if (!args) return shell::Reply::fail(args.error());
  CalendarEvent event{std::move(args.value().title), std::move(args.value().description),
                      std::move(args.value().location), std::move(args.value().start_iso),
                      std::move(args.value().end_iso)};
  return reply_of(create_calendar_event(system_token_ports(), event, system_time_zone));
}

shell::Reply google_delete_calendar_event(const shell::Invocation& inv) {
  auto id = event_id_arg(inv);
  if (!id) return shell::Reply::fail(id.error());
  auto deleted = delete_calendar_event(system_token_ports(), id.value());
  // A delete yields no id, so it can't go through reply_of, which needs a string on success.
  return deleted ? shell::Reply::ok(nullptr) : shell::Reply::fail(deleted.error());
}

shell::Reply google_upload_drive_backup(const shell::Invocation& inv) {
  auto args = drive_backup_args(inv);
  if (!args) return shell::Reply::fail(args.error());
  // This is a view, not a copy; inv keeps the bytes alive until the upload below has returned.
  const auto bytes = args.value().json_bytes.bytes();
  // The size is passed along because the backup may hold zero bytes, at which a plain C string
  // would end.
  return reply_of(upload_drive_backup(system_token_ports(), args.value().filename,
                                      {reinterpret_cast<const char*>(bytes.data()), bytes.size()}));
}

}  // namespace sanvelora::google
