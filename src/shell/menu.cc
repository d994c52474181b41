// The application-wide menu: one menu bar in every window, now and in every later one, with the
// items' accelerators on the window's own accelerator group.
#include "shell/accelerator.hh"
#include "shell/shell_internal.hh"

namespace sanvelora::shell {

namespace {

// `data` is the shell's Impl, passed unowned when the signal was connected, so it must outlive the
// menu items.
void on_menu_item_activate(GtkMenuItem* item, gpointer data) {
  auto* impl = static_cast<Shell::Impl*>(data);
  const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "sanvelora-menu-id"));
  if (id != nullptr && impl->config.on_menu_event) impl->config.on_menu_event(id);
}

Result<MenuItem> menu_item(const MenuItemSpec& requested) {
  MenuItem item{requested.id, requested.text};
  if (requested.accelerator.empty()) return item;
  auto accelerator = parse_accelerator(requested.accelerator);
  if (!accelerator) return fail(accelerator.error());
  const std::string& key = accelerator.value().key;
  // A one-character key is looked up by its character code, so "," needs no GDK name; a longer one
  // such as "F5" is looked up by name. The cast keeps a byte above 127 from turning negative.
  item.key = key.size() == 1 ? gdk_unicode_to_keyval(static_cast<guchar>(key[0])) : gdk_keyval_from_name(key.c_str());
  if (item.key == 0 || item.key == GDK_KEY_VoidSymbol) return fail("unknown accelerator key `" + key + "`");
  int mods = 0;
  if (accelerator.value().control) mods |= GDK_CONTROL_MASK;
  if (accelerator.value().shift) mods |= GDK_SHIFT_MASK;
  if (accelerator.value().alt) mods |= GDK_MOD1_MASK;
  // The flags are gathered in an int and cast back to the enum: control (4) and shift (1) give 5.
  item.mods = GdkModifierType(mods);
  return item;
}

}  // namespace

// Rebuilds the window's menu from app_menu. The old bar and accelerator group go first, so
// repeated calls leave one of each, and an empty menu leaves neither.
void Shell::Impl::attach_menu(Window& w) {
  if (w.menu_bar != nullptr) {
    gtk_widget_destroy(w.menu_bar);
    w.menu_bar = nullptr;
  }
  if (w.accel) {
    gtk_window_remove_accel_group(GTK_WINDOW(w.toplevel), w.accel.get());
    w.accel.reset();
  }
  if (app_menu.empty()) return;
  w.accel.reset(gtk_accel_group_new());
  gtk_window_add_accel_group(GTK_WINDOW(w.toplevel), w.accel.get());
  w.menu_bar = gtk_menu_bar_new();
  for (const auto& item : app_menu) {
    GtkWidget* entry = gtk_menu_item_new_with_label(item.text.c_str());
    // The item owns a copy of the id, freed along with it, so the bar does not depend on app_menu,
    // which is replaced while old bars still exist.
    g_object_set_data_full(G_OBJECT(entry), "sanvelora-menu-id", g_strdup(item.id.c_str()), g_free);
    g_signal_connect(entry, "activate", G_CALLBACK(on_menu_item_activate), this);
    if (item.key != 0)
      gtk_widget_add_accelerator(entry, "activate", w.accel.get(), item.key, item.mods, GTK_ACCEL_VISIBLE);
    gtk_menu_shell_append(GTK_MENU_SHELL(w.menu_bar), entry);
  }
  gtk_box_pack_start(GTK_BOX(w.box), w.menu_bar, FALSE, FALSE, 0);
  gtk_widget_show_all(w.menu_bar);
}

Result<void> Shell::set_app_menu(const std::vector<MenuItemSpec>& items) {
  std::vector<MenuItem> menu;
  for (const auto& requested : items) {
    auto item = menu_item(requested);
    // Nothing has been stored yet, so one bad accelerator leaves the previous menu in place
    // everywhere.
    if (!item) return fail(item.error());
    menu.push_back(std::move(item).value());
  }
  impl_->app_menu = std::move(menu);
  impl_->app_menu_set = true;
  // Must follow the assignment, since attach_menu reads app_menu.
  for (auto& [label, w] : impl_->windows) impl_->attach_menu(*w);
  return {};
}

}  // namespace sanvelora::shell
