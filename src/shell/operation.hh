#pragma once
// A host-service operation as the shell dispatches it: the full name ("sql.select",
// "core.window.create", ...) and the handler that answers the invocation through its responder.
#include <functional>
#include <string>
#include <vector>

#include "shell/invocation.hh"

namespace sanvelora::shell {

struct Operation {
  std::string key;
  std::function<void(Invocation)> run;
};

using Operations = std::vector<Operation>;

}  // namespace sanvelora::shell
