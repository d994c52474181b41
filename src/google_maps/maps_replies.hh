#pragma once
// The reply stage of the four Maps commands: what each makes of a service reply once a request
// has been carried out (the status code and the whole body). Pure functions, so the rules hold and
// are tested although no request is ever sent while maps are not configured.
//
// A status outside 200 to 299 fails with the command's prefix followed by the body as text; a body
// that does not read as the command's reply record fails with `reply_decode_failure` and the
// reader's reason. An answer is JSON text, written with its members in the records' order (the
// wire form of maps_results.hh), for a shell::Reply::encoded reply.
#include <string>
#include <string_view>

#include "base/result.hh"
#include "online/reply_reader.hh"
#include "shell/invocation.hh"

namespace sanvelora::google_maps {

inline constexpr std::string_view geocode_address_prefix = "geocoding request failed: ";
inline constexpr std::string_view reverse_geocode_prefix = "reverse geocoding failed: ";
inline constexpr std::string_view place_details_prefix = "place details failed: ";
inline constexpr std::string_view places_autocomplete_prefix = "places autocomplete failed: ";

using online::reply_decode_failure;

// A GeocodeResult, or null unless the status is "OK" and there is exactly one result located at
// "ROOFTOP" or "RANGE_INTERPOLATED" precision.
Result<std::string> geocode_address_reply(int status, std::string_view body);
// The first result's GeocodeResult; fails unless the status is "OK" and there is a result.
Result<std::string> reverse_geocode_reply(int status, std::string_view body);
// The place's GeocodeResult.
Result<std::string> place_details_reply(int status, std::string_view body);
// The list of PlaceSuggestion, possibly empty.
Result<std::string> places_autocomplete_reply(int status, std::string_view body);

}  // namespace sanvelora::google_maps
