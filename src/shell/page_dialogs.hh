#pragma once
// The pages' own alert, confirm, prompt and before-unload dialogs: shown as native boxes over
// their window (a prompt with a text field), and registered as open user prompts, so that the
// automation server sees and answers them as it does the dialog service's boxes. The page waits
// for the box: WebKit keeps its script until the dialog is closed. Main thread only.
#include <string>

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitScriptDialog WebKitScriptDialog;

namespace sanvelora::shell {

// Shows the dialog for the window `window_label` (whose toplevel is `parent`) and closes it with
// the answer given, by the user or through the automation.
void show_page_dialog(const std::string& window_label, GtkWindow* parent, WebKitScriptDialog* dialog);

}  // namespace sanvelora::shell
