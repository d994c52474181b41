#pragma once
// The Drive and Calendar commands of the connected Google account. Each takes its arguments,
// obtains a token and sends one request; the interface gets the new id (or null for a delete) or
// the one-line failure.
#include "shell/invocation.hh"

namespace sanvelora::google {

// The event's id as a JSON string.
shell::Reply google_create_calendar_event(const shell::Invocation& inv);
// null.
shell::Reply google_delete_calendar_event(const shell::Invocation& inv);
// The file's id as a JSON string.
shell::Reply google_upload_drive_backup(const shell::Invocation& inv);

}  // namespace sanvelora::google
