/*
 * Shows native GTK message boxes and file choosers for page requests and sends back the user's
 * choice. Each request opens a dialog and returns without waiting; the answer goes out through the
 * request's responder when a GTK signal arrives. The state of an open dialog is a heap object
 * handed to the signal handlers: a message box frees it with its destroy handler, a file chooser
 * in its response handler. Message boxes are also registered as native prompts, so that automation
 * can answer them.
 */
#include "services/dialog/dialog_service.hh"

#include <gtk/gtk.h>

#include <memory>

#include "shell/chosen_files.hh"
#include "shell/gobject_ptr.hh"
#include "shell/native_prompts.hh"
#include "shell/payload_members.hh"

namespace sanvelora::dialog {

namespace {

using shell::Invocation;
using shell::Json;

// `alert` does not block the page: it answers a promise that settles once the box has been closed
// (never rejected, so that a caller who does not wait loses nothing); `confirm` answers through a
// promise too.
constexpr const char* page_script = R"JS((function () {
  function host() { try { return window.__host || (window.top && window.top.__host); } catch (e) { return undefined; } }
  function text(value) { return value === undefined ? '' : String(value); }
  window.alert = function (message) {
    var h = host();
    if (!h) return Promise.resolve();
    return h.invoke('dialog.message', { message: text(message) }).then(function () {}, function (e) { console.error(e); });
  };
  window.confirm = function (message) {
    var h = host();
    if (!h) return Promise.resolve(false);
    return h.invoke('dialog.message', { message: text(message), buttons: 'OkCancel' })
      .then(function (answer) { return answer === true; });
  };
})();)JS";

// Gives null when the shell finds no window under the caller's label; GTK then shows the dialog
// without a parent.
GtkWindow* parent_of(shell::Shell& shell, const Invocation& inv) {
  GtkWidget* w = shell.gtk_window(inv.caller.window_label);
  return w ? GTK_WINDOW(w) : nullptr;
}

// A message or confirmation box that is open. It lives until the box is destroyed, however that
// comes about: an answer, or the destruction of the window it belongs to (which destroys the box
// without an answer).
struct MessageBox {
  shell::Responder respond;
  bool confirmation = false;
  int prompt_id = 0;
};

// Answers before destroying, because destruction runs on_message_destroy at once and its dismissal
// must come second to have no effect. Closing the box by its title bar is neither OK nor Yes, so a
// confirmation answers false, while a plain message answers true for each response.
void on_message_response(GtkDialog* dialog, gint response, gpointer data) {
  const auto* box = static_cast<MessageBox*>(data);
  const bool yes = response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES;
  box->respond.ok(box->confirmation ? Json(yes) : Json(true));
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void on_message_destroy(GtkWidget*, gpointer data) {
  const auto* box = static_cast<MessageBox*>(data);
  // The automation can no longer find (and answer) a box that is gone.
  shell::remove_native_prompt(box->prompt_id);
  // A box closed without an answer counts as dismissed; after an answer this does nothing.
  box->respond.ok(box->confirmation ? Json(false) : Json(true));
}

// Tied to the destroy handler alone. The response handler uses the same pointer but has no such
// function, so the box is deleted once.
void free_message_box(gpointer data, GClosure*) { delete static_cast<MessageBox*>(data); }

void message(shell::Shell& shell, Invocation inv) {
  const Json& args = shell::payload_object(inv);
  const std::string kind = shell::text_member(args, "kind");
  std::string buttons = shell::text_member(args, "buttons");
  // An object counts as a confirmation, but its contents are not used: the box shows the standard
  // OK and Cancel, as it does for OkCancelCustom.
  if (args.contains("buttons") && args["buttons"].is_object()) buttons = "OkCancel";
  const bool confirmation = buttons == "OkCancel" || buttons == "YesNo" || buttons == "OkCancelCustom";
  // An explicit error or warning wins over the question icon: kind "warning" with YesNo shows the
  // warning icon above Yes and No.
  const GtkMessageType type = kind == "error"     ? GTK_MESSAGE_ERROR
                              : kind == "warning" ? GTK_MESSAGE_WARNING
                              : confirmation      ? GTK_MESSAGE_QUESTION
                                                  : GTK_MESSAGE_INFO;
  const GtkButtonsType button_set = buttons == "YesNo" ? GTK_BUTTONS_YES_NO
                                    : confirmation     ? GTK_BUTTONS_OK_CANCEL
                                                       : GTK_BUTTONS_OK;
  const std::string body = shell::text_member(args, "message");
  // The text is an argument to "%s", so a percent sign in a page's message is shown as it is and
  // not read as a format.
  GtkWidget* dialog = gtk_message_dialog_new(parent_of(shell, inv), GTK_DIALOG_DESTROY_WITH_PARENT, type, button_set,
                                             "%s", body.c_str());
  std::string title = shell::text_member(args, "title");
  gtk_window_set_title(GTK_WINDOW(dialog), title.empty() ? "Sanvelora" : title.c_str());
  // A confirmation blocks input to the app's other windows; a plain message leaves them usable.
  gtk_window_set_modal(GTK_WINDOW(dialog), confirmation);

  auto box = std::make_unique<MessageBox>();
  box->respond = inv.respond;
  box->confirmation = confirmation;
  shell::NativePrompt prompt;
  prompt.window_label = inv.caller.window_label;
  prompt.text = body;
  prompt.type = confirmation ? shell::PromptType::Confirm : shell::PromptType::Alert;
  // The automation's accept is OK or Yes, its dismiss Cancel or No (a plain message box has only OK).
  const gint accept_response = button_set == GTK_BUTTONS_YES_NO ? GTK_RESPONSE_YES : GTK_RESPONSE_OK;
  const gint dismiss_response = button_set == GTK_BUTTONS_YES_NO ? GTK_RESPONSE_NO
                                : confirmation                   ? GTK_RESPONSE_CANCEL
                                                                 : GTK_RESPONSE_OK;
  // Captures the bare dialog pointer, which holds only because the destroy handler removes the
  // prompt when the dialog goes. Emitting a response takes the same path as a button press, so
  // answer and cleanup are shared.
  prompt.answer = [dialog, accept_response, dismiss_response](bool accept, const std::optional<std::string>&) {
    gtk_dialog_response(GTK_DIALOG(dialog), accept ? accept_response : dismiss_response);
  };
  // The id must be stored before the dialog can close, since on_message_destroy reads it.
  box->prompt_id = shell::add_native_prompt(std::move(prompt));
  MessageBox* owned = box.release();  // freed with the destroy handler, when the box is finalised
  g_signal_connect(dialog, "response", G_CALLBACK(on_message_response), owned);
  g_signal_connect_data(dialog, "destroy", G_CALLBACK(on_message_destroy), owned, free_message_box, GConnectFlags(0));
  gtk_widget_show_all(dialog);
}

struct FileChooser {
  shell::Responder respond;
  GtkFileChooserNative* chooser = nullptr;
  bool multiple = false;
  // With {"chosenFile": true} the page is given the file to read through the app scheme, not only
  // its path: the answer is {"path", "token", "size"} (chosen_files.hh), for the window that asked.
  std::string readable_by;
};

void add_filters(GtkFileChooser* chooser, const Json& args) {
  auto it = args.find("filters");
  if (it == args.end() || !it->is_array()) return;
  for (const auto& f : *it) {
    if (!f.is_object()) continue;
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, shell::text_member(f, "name").c_str());
    if (f.contains("extensions") && f["extensions"].is_array()) {
      for (const auto& ext : f["extensions"]) {
        if (!ext.is_string()) continue;
        const std::string e = ext.get<std::string>();
        gtk_file_filter_add_pattern(filter, e == "*" ? "*" : ("*." + e).c_str());
      }
    }
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

// Answers null when cancelled, a path for a single choice and a list of paths for a multiple one.
// It takes ownership of the state and drops the dialog's reference, so it must run only once per
// dialog.
void on_chooser_response(GtkNativeDialog* native, gint response, gpointer data) {
  std::unique_ptr<FileChooser> chooser(static_cast<FileChooser*>(data));
  Json result = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    GtkFileChooser* fc = GTK_FILE_CHOOSER(native);
    if (chooser->multiple) {
      result = Json::array();
      GSList* files = gtk_file_chooser_get_filenames(fc);
      for (GSList* l = files; l; l = l->next) {
        result.push_back(static_cast<char*>(l->data));
        g_free(l->data);
      }
      g_slist_free(files);
    } else {
      shell::GCharPtr name(gtk_file_chooser_get_filename(fc));
      // A choice without a local path gives no name, and the answer stays null.
      if (name) result = name.get();
    }
  }
  g_object_unref(native);
  // A failed grant turns the whole request into an error, so the page does not get a path without
  // a token. The size is 0 if the new token cannot be looked up.
  if (!chooser->readable_by.empty() && result.is_string()) {
    const std::string path = result.get<std::string>();
    auto token = shell::chosen_files().grant(chooser->readable_by, path);
    if (!token) return chooser->respond.fail(token.error());
    const auto file = shell::chosen_files().find(token.value(), chooser->readable_by);
    result = {{"path", path}, {"token", token.value()}, {"size", file ? file->size : 0}};
  }
  chooser->respond.ok(result);
}

// Serves both dialog.open and dialog.save. `save` takes precedence over the payload: "directory"
// and "multiple" have no effect on a save dialog.
void choose_file(shell::Shell& shell, Invocation inv, bool save) {
  const Json& args = shell::payload_object(inv);
  const bool directory = shell::bool_member(args, "directory", false);
  const GtkFileChooserAction action = save        ? GTK_FILE_CHOOSER_ACTION_SAVE
                                      : directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                  : GTK_FILE_CHOOSER_ACTION_OPEN;
  std::string title = shell::text_member(args, "title");
  GtkFileChooserNative* native = gtk_file_chooser_native_new(title.empty() ? nullptr : title.c_str(),
                                                             parent_of(shell, inv), action, nullptr, nullptr);
  GtkFileChooser* fc = GTK_FILE_CHOOSER(native);
  const bool multiple = !save && shell::bool_member(args, "multiple", false);
  gtk_file_chooser_set_select_multiple(fc, multiple);
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(fc, TRUE);
  add_filters(fc, args);
  const std::string default_path = shell::text_member(args, "defaultPath");
  if (!default_path.empty()) {
    if (save) {
      // The path is split at its last slash: "/tmp/out/report.pdf" opens /tmp/out and proposes
      // report.pdf, while a bare "report.pdf" sets the name alone. When opening, the whole path is
      // taken as the starting folder.
      auto slash = default_path.find_last_of('/');
      if (slash == std::string::npos) {
        gtk_file_chooser_set_current_name(fc, default_path.c_str());
      } else {
        gtk_file_chooser_set_current_folder(fc, default_path.substr(0, slash).c_str());
        gtk_file_chooser_set_current_name(fc, default_path.substr(slash + 1).c_str());
      }
    } else {
      gtk_file_chooser_set_current_folder(fc, default_path.c_str());
    }
  }
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  auto chooser = std::make_unique<FileChooser>();
  chooser->respond = inv.respond;
  chooser->chooser = native;
  chooser->multiple = multiple;
  // The option applies to one file picked for opening, and is ignored for saving, folders and
  // multiple choices.
  if (!save && !directory && !multiple && shell::bool_member(args, "chosenFile", false)) {
    chooser->readable_by = inv.caller.window_label;
  }
  // Ownership passes to the response handler, so the state must be complete by now.
  g_signal_connect(native, "response", G_CALLBACK(on_chooser_response), chooser.release());
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

}  // namespace

// The operations keep a reference to `shell`, which must therefore outlive them.
shell::HostService dialog_service(shell::Shell& shell) {
  shell::HostService service;
  service.name = "dialog";
  // Where the script finds no host object, alert settles at once and confirm answers false.
  service.page_scripts.push_back(page_script);
  service.operations.push_back({"dialog.message", [&shell](Invocation inv) { message(shell, std::move(inv)); }});
  service.operations.push_back(
      {"dialog.open", [&shell](Invocation inv) { choose_file(shell, std::move(inv), false); }});
  service.operations.push_back({"dialog.save", [&shell](Invocation inv) { choose_file(shell, std::move(inv), true); }});
  return service;
}

}  // namespace sanvelora::dialog
