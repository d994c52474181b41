#pragma once
// The online commands whose work needs the Google account's Drive and Calendar or the maker's
// backend. They take their arguments exactly as the dispatcher's rules say; their bodies are not part
// of this build, so after the arguments they answer `online_not_available`.
#include <string_view>

#include "lib/base/result.hh"
#include "shell/invocation.hh"

namespace sanvelora::online {

inline constexpr std::string_view online_not_available =
    "this feature is not available in this build (online services are not included)";

Result<shell::Json> google_create_calendar_event(const shell::Invocation& inv);
Result<shell::Json> google_delete_calendar_event(const shell::Invocation& inv);
Result<shell::Json> google_upload_drive_backup(const shell::Invocation& inv);
Result<shell::Json> send_message(const shell::Invocation& inv);
Result<shell::Json> list_messages(const shell::Invocation& inv);
Result<shell::Json> submit_consent(const shell::Invocation& inv);

}  // namespace sanvelora::online
