#include "lib/startup/app_menu.hh"

namespace sanvelora::startup {

Result<void> setup_app_menu(shell::Shell& shell) {
  // "Settings…" ends in the single character U+2026.
  return shell.set_app_menu({shell::MenuItemSpec{open_settings_id, "Settings\u2026", "CmdOrCtrl+,"}});
}

void on_menu_event(shell::EventSink& events, const std::string& id) {
  if (id == open_settings_id) events.emit(open_settings_event, nullptr);
}

}  // namespace sanvelora::startup
