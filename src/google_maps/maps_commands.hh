#pragma once
// The four clinic-location lookup commands. Maps are not configured in this program, so each
// command answers the same error once its arguments have been taken; no request is ever made.
#include <string_view>

#include "base/result.hh"
#include "shell/invocation.hh"

namespace sanvelora::google_maps {

inline constexpr std::string_view not_configured = "Google Maps isn't configured yet (missing Maps Platform API key).";

// Each takes its arguments from the invocation (argument errors as the dispatcher words them) and
// answers the command's JSON result or its one-line error.
Result<shell::Json> google_geocode_address(const shell::Invocation& inv);
Result<shell::Json> google_places_autocomplete(const shell::Invocation& inv);
Result<shell::Json> google_place_details(const shell::Invocation& inv);
Result<shell::Json> google_reverse_geocode(const shell::Invocation& inv);

}  // namespace sanvelora::google_maps
