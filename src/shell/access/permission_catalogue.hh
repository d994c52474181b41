#pragma once
// What each permission and permission set of the core groups and the host services grants. A
// permission names the operations it grants and may carry scope values of its own; a permission set
// stands for its members, in order. Identifiers read "<owner>/<name>", the owner being a host
// service ("sql", "fs") or a core group ("core.window"); "<owner>/defaults" is an owner's default set.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "shell/access/scope.hh"

namespace sanvelora::access {

struct Permission {
  std::string id;
  std::vector<std::string> operations;  // full operation keys
  Scope values;                         // scope values that come with the permission itself
  std::vector<std::string> members;     // non-empty for a permission set
};

struct PermissionCatalogue {
  std::map<std::string, Permission, std::less<>> permissions;

  const Permission* find(std::string_view id) const;
};

// The host service whose global scope a permission's values widen: the owner up to its first dot
// ("fs/temp-tree" → "fs", "core.window/create" → "core").
std::string owning_service(std::string_view permission_id);

const PermissionCatalogue& permission_catalogue();

}  // namespace sanvelora::access
