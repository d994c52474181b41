/*
 * Turns a page's script dialog into a GTK message box and hands the result back to WebKit. A click
 * and the registered prompt's answer both end in the box's "response" signal, whose handler closes
 * the script dialog and then destroys the box; a box destroyed without a response goes through the
 * destroy handler alone. The two handlers share one PageDialog record, which lives as long as the
 * destroy handler's connection.
 */
#include "shell/page_dialogs.hh"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "shell/native_prompts.hh"

namespace sanvelora::shell {

namespace {

struct PageDialog {
  WebKitScriptDialog* dialog = nullptr;  // one reference, released with this record
  GtkWidget* entry = nullptr;            // a prompt's text field
  int prompt_id = 0;
  // Set by the first close, since a box that was answered reaches close_dialog again when it is
  // destroyed.
  bool closed = false;

  PageDialog() = default;
  PageDialog(const PageDialog&) = delete;
  PageDialog& operator=(const PageDialog&) = delete;
  ~PageDialog() {
    if (dialog != nullptr) webkit_script_dialog_unref(dialog);
  }
};

PromptType type_of(WebKitScriptDialog* dialog) {
  switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM: return PromptType::Confirm;
    case WEBKIT_SCRIPT_DIALOG_PROMPT: return PromptType::Prompt;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM: return PromptType::BeforeUnload;
    default: return PromptType::Alert;
  }
}

// Gives the page its answer and lets its script go on; once.
void close_dialog(PageDialog& d, bool accept) {
  if (d.closed) return;
  d.closed = true;
  const PromptType type = type_of(d.dialog);
  if (type == PromptType::Confirm || type == PromptType::BeforeUnload) {
    webkit_script_dialog_confirm_set_confirmed(d.dialog, accept ? TRUE : FALSE);
  } else if (type == PromptType::Prompt && accept) {
    // The entry is read here, while the box still stands; a cancelled prompt sets no text.
    webkit_script_dialog_prompt_set_text(d.dialog, gtk_entry_get_text(GTK_ENTRY(d.entry)));
  }
  webkit_script_dialog_close(d.dialog);
}

void on_response(GtkDialog* box, gint response, gpointer data) {
  // Anything but OK counts as a refusal, also the box being closed from its title bar.
  close_dialog(*static_cast<PageDialog*>(data), response == GTK_RESPONSE_OK);
  gtk_widget_destroy(GTK_WIDGET(box));
}

void on_destroy(GtkWidget*, gpointer data) {
  auto* d = static_cast<PageDialog*>(data);
  // The listed answer holds plain pointers to the box and its entry, so the prompt leaves the list
  // as the box goes.
  remove_native_prompt(d->prompt_id);
  // A box closed without an answer (its window went) is dismissed.
  close_dialog(*d, false);
}

void free_page_dialog(gpointer data, GClosure*) { delete static_cast<PageDialog*>(data); }

}  // namespace

void show_page_dialog(const std::string& window_label, GtkWindow* parent, WebKitScriptDialog* dialog) {
  const PromptType type = type_of(dialog);
  const char* message = webkit_script_dialog_get_message(dialog);
  std::string text = message ? message : "";
  if (type == PromptType::BeforeUnload && text.empty()) text = "Leave this page? What you changed may be lost.";
  const GtkButtonsType buttons = type == PromptType::Alert ? GTK_BUTTONS_OK : GTK_BUTTONS_OK_CANCEL;
  const GtkMessageType kind = type == PromptType::Alert ? GTK_MESSAGE_INFO : GTK_MESSAGE_QUESTION;
  // The page's text goes through "%s", so that a percent sign in it is not read as a format.
  GtkWidget* box = gtk_message_dialog_new(parent, GTK_DIALOG_DESTROY_WITH_PARENT, kind, buttons, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(box), "Sanvelora");
  gtk_window_set_modal(GTK_WINDOW(box), TRUE);

  auto d = std::make_unique<PageDialog>();
  d->dialog = webkit_script_dialog_ref(dialog);
  if (type == PromptType::Prompt) {
    d->entry = gtk_entry_new();
    const char* initial = webkit_script_dialog_prompt_get_default_text(dialog);
    gtk_entry_set_text(GTK_ENTRY(d->entry), initial ? initial : "");
    // Enter in the field then gives the default response, which is set to OK below.
    gtk_entry_set_activates_default(GTK_ENTRY(d->entry), TRUE);
    gtk_box_pack_end(GTK_BOX(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box))), d->entry, FALSE, FALSE, 0);
  }
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);

  NativePrompt prompt;
  prompt.window_label = window_label;
  prompt.text = text;
  prompt.type = type;
  prompt.blocks_page = true;
  GtkWidget* entry = d->entry;
  prompt.answer = [box, entry](bool accept, const std::optional<std::string>& typed) {
    // Typed text goes into the field because close_dialog takes a prompt's answer from there;
    // without it the field keeps what it holds.
    if (entry != nullptr && typed) gtk_entry_set_text(GTK_ENTRY(entry), typed->c_str());
    gtk_dialog_response(GTK_DIALOG(box), accept ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL);
  };
  PageDialog* owned = d.release();  // freed with the destroy handler, when the box is finalised
  g_signal_connect(box, "response", G_CALLBACK(on_response), owned);
  g_signal_connect_data(box, "destroy", G_CALLBACK(on_destroy), owned, free_page_dialog, GConnectFlags(0));
  owned->prompt_id = add_native_prompt(std::move(prompt));
  gtk_widget_show_all(box);
}

}  // namespace sanvelora::shell
