/*
 * Reads a command's named arguments into typed values before the command runs. The readers chain
 * take calls with &&, so each later argument is read only if the ones before it succeeded, and the
 * message of the one that failed sits in the shared error string, from which the failing result is
 * made.
 */
#include "google/drive_calendar_args.hh"

#include "shell/command_args.hh"

namespace sanvelora::google {

namespace {

// Moves a taken argument into `target`; false (with `error` set) when it failed.
template <class T>
bool take(Result<T> taken, T& target, std::string& error) {
  if (!taken) {
    error = taken.error();
    return false;
  }
  target = std::move(taken).value();
  return true;
}

}  // namespace

Result<CalendarEventArgs> calendar_event_args(const shell::Invocation& inv) {
  CalendarEventArgs a;
  std::string error;
  // If startIso fails after a good title, endIso is not looked at and the half-filled struct is
  // dropped.
  if (take(shell::args::text(inv, "title"), a.title, error) &&
      take(shell::args::optional_text(inv, "description"), a.description, error) &&
      take(shell::args::optional_text(inv, "location"), a.location, error) &&
      take(shell::args::text(inv, "startIso"), a.start_iso, error) &&
      take(shell::args::text(inv, "endIso"), a.end_iso, error)) {
    return a;
  }
  return fail(error);
}

Result<std::string> event_id_arg(const shell::Invocation& inv) { return shell::args::text(inv, "eventId"); }

Result<DriveBackupArgs> drive_backup_args(const shell::Invocation& inv) {
  DriveBackupArgs a;
  std::string error;
  if (take(shell::args::text(inv, "filename"), a.filename, error) &&
      take(shell::args::byte_argument(inv, "jsonBytes"), a.json_bytes, error)) {
    return a;
  }
  return fail(error);
}

}  // namespace sanvelora::google
