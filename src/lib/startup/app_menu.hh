#pragma once
// The one-item application menu, "Settings…", and the "open-settings" event it sends.
#include "base/result.hh"
#include "shell/shell.hh"

namespace sanvelora::startup {

inline constexpr const char* open_settings_id = "open_settings";
inline constexpr const char* open_settings_event = "open-settings";

// The set-up hook: makes the menu the application-wide menu of every window, now and later.
Result<void> setup_app_menu(shell::Shell& shell);

// The menu-event listener: the settings item sends "open-settings" with a null payload to every page.
void on_menu_event(shell::EventSink& events, const std::string& id);

}  // namespace sanvelora::startup
