#pragma once
// A page script of the automation bridge: it counts the trusted key, button and wheel events the
// page has had and keeps the place of its last trusted mouse move, so that Perform Actions can
// answer once the page has had the events it gave (WebKit hands input to the page on its own
// queue, after the host has let go of it).
#include <string>

namespace sanvelora::automation {

// The expression that reads the tally: the JSON text {"events": n, "x": …, "y": …}.
inline constexpr const char* input_tally_reading =
    "JSON.stringify(window[Symbol.for('sanvelora.automation.input')] || null)";

std::string input_tally_script();

}  // namespace sanvelora::automation
