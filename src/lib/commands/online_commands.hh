#pragma once
// The online commands whose work needs the Google account's Drive and Calendar. They take their
// arguments exactly as the dispatcher's rules say; their bodies are not part of this build, so
// after the arguments they answer `online_not_available`.
#include <string_view>

#include "lib/base/result.hh"
#include "shell/invocation.hh"

namespace sanvelora::online {

inline constexpr std::string_view online_not_available =
    "this feature is not available in this build (online services are not included)";

Result<shell::Json> google_create_calendar_event(const shell::Invocation& inv);
Result<shell::Json> google_delete_calendar_event(const shell::Invocation& inv);
Result<shell::Json> google_upload_drive_backup(const shell::Invocation& inv);

}  // namespace sanvelora::online
