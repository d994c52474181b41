#pragma once
// The two results that the Maps commands hand to the interface, how they are filled from the
// replies, and the JSON text in which they are written: compact, members in a fixed order, numbers
// in the shortest decimal form that reads back to the same 64-bit value, and null for a number that
// is not finite.
#include <optional>
#include <string>
#include <vector>

#include "google_maps/maps_records.hh"
#include "shell/invocation.hh"

namespace sanvelora::google_maps {

// A located address: the answer of geocoding, of reverse geocoding and of place details, and the
// form in which the interface stores the clinic location.
struct GeocodeResult {
  std::string formatted_address;  // "formattedAddress"
  double lat = 0;                 // "lat": degrees
  double lng = 0;                 // "lng": degrees
};

// One line of an address-suggestion list.
struct PlaceSuggestion {
  std::string place_id;     // "placeId"
  std::string description;  // "description"
};

GeocodeResult geocode_result_from(const GeocodeApiResult& result);
GeocodeResult geocode_result_from(const PlaceDetailsApiResponse& details);
// One suggestion per reply suggestion that carries a prediction, in reply order; no other filter.
std::vector<PlaceSuggestion> place_suggestions_from(const AutocompleteApiResponse& reply);

// {"formattedAddress":…,"lat":…,"lng":…}
std::string serialize_geocode_result(const GeocodeResult& result);
// {"placeId":…,"description":…}
std::string serialize_place_suggestion(const PlaceSuggestion& suggestion);
// The geocode-address answer: the object, or null without a result.
std::string serialize_optional_geocode_result(const std::optional<GeocodeResult>& result);
// The autocomplete answer: "[" objects separated by "," "]".
std::string serialize_place_suggestions(const std::vector<PlaceSuggestion>& suggestions);

}  // namespace sanvelora::google_maps
