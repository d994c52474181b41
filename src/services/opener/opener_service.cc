/*
 * Builds the host service that opens addresses, files and containing folders with the desktop's
 * default program, and supplies the page script that feeds it link clicks. The script cancels a
 * qualifying click and invokes opener.open_url; the operation reads its arguments, asks the URL
 * scope and passes the address to launch(), which answers the invocation. Paths are turned into
 * file addresses first, so they take the same last step.
 */
#include "services/opener/opener_service.hh"

#include <gio/gio.h>

#include <filesystem>

#include "services/opener/default_program.hh"
#include "shell/gobject_ptr.hh"
#include "shell/payload_members.hh"

namespace sanvelora::opener {

namespace {

using shell::Invocation;
using shell::Json;

// A primary-button click that no handler cancelled, without Meta or Alt, on a link with an address
// that has target "_blank" or is made with Ctrl or Shift, opens with the default program when the
// address is http, https, mailto or tel. The listener sits on the window in the bubbling phase, so
// the page's own handlers have run before it.
constexpr const char* page_script = R"JS((function () {
  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    var path = event.composedPath ? event.composedPath() : [];
    var link = null;
    for (var i = 0; i < path.length; i++) {
      if (path[i] && path[i].tagName && path[i].tagName.toUpperCase() === 'A') { link = path[i]; break; }
    }
    if (!link || !link.href) return;
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    var url;
    try { url = new URL(link.href); } catch (e) { return; }
    if (['http:', 'https:', 'mailto:', 'tel:'].indexOf(url.protocol) < 0) return;
    event.preventDefault();
    var host;
    try { host = window.__host || (window.top && window.top.__host); } catch (e) { host = undefined; }
    if (host) host.invoke('opener.open_url', { url: url.href }).catch(function (e) { console.error(e); });
  });
})();)JS";

// The values name no program: a request for another program than the default is refused.
bool names_a_program(const Json& args) {
  // A missing `with` and an explicit null both mean the default program; any other value, even an
  // empty text, makes the request a refused one.
  auto it = args.find("with");
  return it != args.end() && !it->is_null();
}

void launch(const Invocation& inv, const std::string& uri) {
  auto opened = open_with_default_program(uri);
  if (opened) {
    inv.respond.ok(nullptr);
  } else {
    inv.respond.fail(opened.error());
  }
}

}  // namespace

const char* opener_page_script() { return page_script; }

// The open_url and open_path handlers each hold their own copy of the scope callbacks, so they do
// not depend on the caller's object staying alive.
shell::HostService opener_service(OpenerScopes scopes) {
  shell::HostService service;
  service.name = "opener";
  service.page_scripts.push_back(page_script);
  service.operations.push_back({"opener.open_url", [scopes](Invocation inv) {
                                  const Json& args = shell::payload_object(inv);
                                  const std::string url = shell::text_member(args, "url");
                                  // The order matters: a scope callback that was not set refuses
                                  // everything, and testing it first avoids calling an empty
                                  // std::function, which would throw.
                                  if (url.empty() || names_a_program(args) || !scopes.url_allowed ||
                                      !scopes.url_allowed(inv, url)) {
                                    return inv.respond.fail("Not allowed to open url " + url);
                                  }
                                  launch(inv, url);
                                }});
  service.operations.push_back(
      {"opener.open_path", [scopes](Invocation inv) {
         const Json& args = shell::payload_object(inv);
         const std::string path = shell::text_member(args, "path");
         if (path.empty() || names_a_program(args) || !scopes.path_allowed || !scopes.path_allowed(inv, path)) {
           return inv.respond.fail("Not allowed to open path " + path);
         }
         shell::GCharPtr uri(g_filename_to_uri(std::filesystem::absolute(path).c_str(), nullptr, nullptr));
         if (!uri) return inv.respond.fail("Not allowed to open path " + path);
         launch(inv, uri.get());
       }});
  service.operations.push_back({"opener.reveal_item_in_dir", [](Invocation inv) {
                                  const Json& args = shell::payload_object(inv);
                                  std::string path = shell::text_member(args, "path");
                                  // `path` wins when it is present; otherwise only the first entry
                                  // of `paths` is used and the rest is ignored.
                                  if (path.empty() && args.contains("paths") && args["paths"].is_array() &&
                                      !args["paths"].empty() && args["paths"][0].is_string()) {
                                    path = args["paths"][0].get<std::string>();
                                  }
                                  if (path.empty()) return inv.respond.fail("reveal needs a path");
                                  // The containing folder is opened and the item is not selected
                                  // in it: "/data/out/report.pdf" opens "/data/out".
                                  const auto folder = std::filesystem::absolute(path).parent_path();
                                  shell::GCharPtr uri(g_filename_to_uri(folder.c_str(), nullptr, nullptr));
                                  if (!uri) return inv.respond.fail("cannot reveal " + path);
                                  launch(inv, uri.get());
                                }});
  return service;
}

}  // namespace sanvelora::opener
