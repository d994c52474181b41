#pragma once
// The replies of the three Maps services, as records. Each field maps onto the JSON member named
// in its comment, matched exactly and case-sensitively: the geocoding reply writes snake_case
// members, the places replies camelCase ones.
//
// Reading a reply: members may come in any order; unlisted members are skipped whatever they hold;
// a listed member written twice fails with "duplicate field `x`"; a missing required member fails
// with "missing field `x`"; null is accepted only where a member says so; a value of the wrong kind
// fails naming what was expected ("expected struct GeocodeApiResponse", "expected f64", …); anything
// but white space after the value fails. Any failure rejects the whole reply.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hh"

namespace sanvelora::google_maps {

struct GeocodeApiLatLng {
  double lat = 0;  // lat
  double lng = 0;  // lng
};

struct GeocodeApiGeometry {
  GeocodeApiLatLng location;  // location
  std::string location_type;  // location_type: the precision class, such as "ROOFTOP"
};

struct GeocodeApiResult {
  std::string formatted_address;  // formatted_address
  GeocodeApiGeometry geometry;    // geometry
};

// The reply of geocoding, forwards from an address and in reverse from a position.
struct GeocodeApiResponse {
  std::string status;                     // status: the service's outcome word, such as "OK"
  std::vector<GeocodeApiResult> results;  // results: may be missing (then empty), never null
};

struct AutocompleteText {
  std::string text;  // text: the suggestion as the user reads it
};

struct PlacePredictionApi {
  std::string place_id;   // placeId
  AutocompleteText text;  // text
};

struct AutocompleteSuggestion {
  std::optional<PlacePredictionApi> place_prediction;  // placePrediction: missing or null is none
};

// The reply of place autocomplete.
struct AutocompleteApiResponse {
  std::vector<AutocompleteSuggestion> suggestions;  // suggestions: may be missing (then empty)
};

struct PlaceDetailsApiLocation {
  double latitude = 0;   // latitude
  double longitude = 0;  // longitude
};

// The reply of place details.
struct PlaceDetailsApiResponse {
  std::string formatted_address;     // formattedAddress
  PlaceDetailsApiLocation location;  // location
};

// Each reads a whole reply body (the bytes as received, UTF-8 JSON) or answers the reading error.
Result<GeocodeApiResponse> parse_geocode_api_response(std::string_view body);
Result<AutocompleteApiResponse> parse_autocomplete_api_response(std::string_view body);
Result<PlaceDetailsApiResponse> parse_place_details_api_response(std::string_view body);

}  // namespace sanvelora::google_maps
