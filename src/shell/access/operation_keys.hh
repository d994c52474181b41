#pragma once
// The full names of every host-service operation that a page can be granted, "<service>.<operation>"
// ("sql.select", "core.window.create"). The shell's own core operations are keyed under
// "core.<group>." for the groups app, event, image, menu, path, resources, tray, webview and window.
#include <string>
#include <string_view>
#include <vector>

namespace sanvelora::access {

// The operations of one core group or host service, in a fixed order.
struct OperationGroup {
  std::string prefix;  // "core.window", "sql"
  std::vector<std::string> names;
};

// The core groups' operations that every window kind gets by default.
const std::vector<OperationGroup>& core_default_operations();

// Every grantable operation key (118), sorted by key text.
const std::vector<std::string>& operation_keys();

// Whether an invocation name has the form of a host-service operation (a dot-separated name), and so
// is subject to the access table, as opposed to one of the application's own commands.
bool has_operation_form(std::string_view name);

}  // namespace sanvelora::access
