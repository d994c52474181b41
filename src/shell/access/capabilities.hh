#pragma once
// The capabilities the application declares, one per window kind: what the pages of the main
// window, the growth-chart windows and the settings window may ask of the host services.
#include <optional>
#include <string>
#include <vector>

#include "shell/access/scope.hh"

namespace sanvelora::access {

// A reference to one permission or permission set of the catalogue, optionally with values that the
// capability adds to it.
struct PermissionEntry {
  std::string permission;
  std::optional<Scope> scope;
};

struct Capability {
  std::string identifier;
  std::string description;            // for people; grants nothing
  std::vector<std::string> windows;   // glob patterns over window labels
  std::vector<std::string> webviews;  // glob patterns over webview labels
  bool local = true;                  // applies to the application's own pages
  std::vector<std::string> remote;    // URL patterns of remote pages it applies to
  std::vector<PermissionEntry> permissions;
};

// main-capability, popout-capability, settings-capability, in that order.
const std::vector<Capability>& capabilities();

}  // namespace sanvelora::access
