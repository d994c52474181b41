#pragma once
// The arguments of the Drive and Calendar commands, taken exactly as the dispatcher's rules say:
// in order, the first failing one ending the invocation before the command runs.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hh"
#include "shell/command_args.hh"
#include "shell/invocation.hh"

namespace sanvelora::google {

struct CalendarEventArgs {
  std::string title;
  std::optional<std::string> description;  // null or absent: none
  std::optional<std::string> location;
  std::string start_iso;
  std::string end_iso;
};

struct DriveBackupArgs {
  std::string filename;
  shell::args::ByteArgument json_bytes;  // views the invocation's bytes: used while it lives
};

// `title`, `description`, `location`, `startIso`, `endIso`.
Result<CalendarEventArgs> calendar_event_args(const shell::Invocation& inv);
// `eventId`.
Result<std::string> event_id_arg(const shell::Invocation& inv);
// `filename`, `jsonBytes`.
Result<DriveBackupArgs> drive_backup_args(const shell::Invocation& inv);

}  // namespace sanvelora::google
