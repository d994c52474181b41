/*
 * Hands the address to GIO's default launcher and turns a reported GError into the failure text,
 * with a fallback naming the address.
 */
#include "services/opener/default_program.hh"

#include <gio/gio.h>

#include "shell/gobject_ptr.hh"

namespace sanvelora::opener {

Result<void> open_with_default_program(const std::string& uri) {
  GError* raw = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw)) return {};
  shell::GErrorPtr error(raw);
  return fail(error ? error->message : "could not open " + uri);
}

}  // namespace sanvelora::opener
