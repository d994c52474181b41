#pragma once
// The dialog service: native message, confirmation, open-file and save-file dialogs, and the page
// script that turns `alert` into a message box and `confirm` into a yes/no box whose answer comes
// back as a promise of a boolean.
#include "shell/shell.hh"

namespace sanvelora::dialog {

shell::HostService dialog_service(shell::Shell& shell);

}  // namespace sanvelora::dialog
