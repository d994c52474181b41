#pragma once
// Opens the consent page in the default browser from any thread: the launch runs on the main loop
// and the caller waits for its outcome.
#include <string>

#include "base/result.hh"

namespace sanvelora::google {

// The opener's error text passes unchanged.
Result<void> open_in_browser(const std::string& url);

}  // namespace sanvelora::google
