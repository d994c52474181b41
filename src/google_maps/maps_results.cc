/*
 * Copies the wanted fields out of decoded replies into plain result records, then writes those
 * records as JSON by joining strings. Building the text by hand lets this code fix the member
 * order and the number form itself. The optional and list writers reuse the single-record writers,
 * which pass strings through json_text and coordinates through json_number. No state is kept
 * between calls.
 */
#include "google_maps/maps_results.hh"

#include <charconv>
#include <cmath>

namespace sanvelora::google_maps {

namespace {

// JSON string text; bytes that are not UTF-8 become U+FFFD so that writing cannot fail.
std::string json_text(const std::string& text) {
  return shell::Json(text).dump(-1, ' ', false, shell::Json::error_handler_t::replace);
}

// std::to_chars without a precision gives the shortest form that reads back to the same double.
std::string json_number(double value) {
  // JSON has no form for infinity or NaN, and to_chars would write words such as "inf" that a
  // parser rejects.
  if (!std::isfinite(value)) return "null";
  // The longest shortest form of a double, such as -1.7976931348623157e+308, has 24 characters, so
  // 32 are enough and to_chars cannot run out of room.
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars adds no terminating zero, so the end pointer it returns sets the length.
  return std::string(buffer, written.ptr);
}

}  // namespace

GeocodeResult geocode_result_from(const GeocodeApiResult& result) {
  return GeocodeResult{result.formatted_address, result.geometry.location.lat, result.geometry.location.lng};
}

GeocodeResult geocode_result_from(const PlaceDetailsApiResponse& details) {
  return GeocodeResult{details.formatted_address, details.location.latitude, details.location.longitude};
}

std::vector<PlaceSuggestion> place_suggestions_from(const AutocompleteApiResponse& reply) {
  std::vector<PlaceSuggestion> suggestions;
  for (const auto& suggestion : reply.suggestions) {
    if (!suggestion.place_prediction) continue;
    suggestions.push_back(
        PlaceSuggestion{suggestion.place_prediction->place_id, suggestion.place_prediction->text.text});
  }
  return suggestions;
}

std::string serialize_geocode_result(const GeocodeResult& result) {
  return "{\"formattedAddress\":" + json_text(result.formatted_address) + ",\"lat\":" + json_number(result.lat) +
         ",\"lng\":" + json_number(result.lng) + "}";
}

std::string serialize_place_suggestion(const PlaceSuggestion& suggestion) {
  return "{\"placeId\":" + json_text(suggestion.place_id) + ",\"description\":" + json_text(suggestion.description) +
         "}";
}

std::string serialize_optional_geocode_result(const std::optional<GeocodeResult>& result) {
  return result ? serialize_geocode_result(*result) : "null";
}

std::string serialize_place_suggestions(const std::vector<PlaceSuggestion>& suggestions) {
  std::string text = "[";
  for (const auto& suggestion : suggestions) {
    // Before the first item the text holds only "[", so a size above 1 means that an item precedes
    // this one. An empty list never gets here and gives "[]".
    if (text.size() > 1) text += ',';
    text += serialize_place_suggestion(suggestion);
  }
  return text + "]";
}

}  // namespace sanvelora::google_maps
