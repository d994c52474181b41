/*
 * Turns a reply body into typed records in two steps: parse_body has read_body build a Value tree,
 * then the reader for the outermost record walks down it. Each record reader fills a local record
 * through a table given to read_record, and finished() chooses between that record and the error.
 * Nested records and lists are read by handing one reader to another, so an error found deep down
 * comes up through every level and becomes the answer for the whole body.
 */
#include "google_maps/maps_records.hh"

#include "online/reply_reader.hh"

namespace sanvelora::google_maps {

namespace reply = online::reply;

namespace {

using reply::into;
using reply::read_list;
using reply::read_number;
using reply::read_record;
using reply::read_text;
using reply::Value;

// Turns a record's filled value into the reader's answer once its members have been read.
template <class T>
Result<T> finished(Result<void> read, T record) {
  // The record may be partly filled when reading failed, so it is dropped here and only the error
  // goes on.
  if (!read) return Error{read.error()};
  return record;
}

// Each table row gives the member name, whether it is required, and a target from into() that
// writes to a field of the local r. The record therefore has to be declared before the table and
// stay alive until read_record returns.
Result<GeocodeApiLatLng> read_geocode_lat_lng(const Value& v) {
  GeocodeApiLatLng r;
  auto read = read_record(v, "GeocodeApiLatLng",
                          {{"lat", true, into(r.lat, read_number)}, {"lng", true, into(r.lng, read_number)}});
  return finished(std::move(read), r);
}

// A location of {"lat":1} fails inside read_geocode_lat_lng with "missing field `lng`", and that
// error becomes this reader's own.
Result<GeocodeApiGeometry> read_geocode_geometry(const Value& v) {
  GeocodeApiGeometry r;
  auto read = read_record(v, "GeocodeApiGeometry",
                          {{"location", true, into(r.location, read_geocode_lat_lng)},
                           {"location_type", true, into(r.location_type, read_text)}});
  return finished(std::move(read), std::move(r));
}

Result<GeocodeApiResult> read_geocode_result(const Value& v) {
  GeocodeApiResult r;
  auto read = read_record(v, "GeocodeApiResult",
                          {{"formatted_address", true, into(r.formatted_address, read_text)},
                           {"geometry", true, into(r.geometry, read_geocode_geometry)}});
  return finished(std::move(read), std::move(r));
}

Result<GeocodeApiResponse> read_geocode_response(const Value& v) {
  GeocodeApiResponse r;
  // into() wants a reader of a single Value, while read_list also needs the element reader, so the
  // lambda binds the two. With results marked as not required, a missing member leaves the vector
  // empty, but null still reaches read_list and fails.
  auto read_results = [](const Value& list) { return read_list(list, read_geocode_result); };
  auto read =
      read_record(v, "GeocodeApiResponse",
                  {{"status", true, into(r.status, read_text)}, {"results", false, into(r.results, read_results)}});
  return finished(std::move(read), std::move(r));
}

// The places reply wraps its text in an object, so a prediction holds {"text":{"text":"a"}} and a
// plain string in the outer place is rejected.
Result<AutocompleteText> read_autocomplete_text(const Value& v) {
  AutocompleteText r;
  auto read = read_record(v, "AutocompleteText", {{"text", true, into(r.text, read_text)}});
  return finished(std::move(read), std::move(r));
}

Result<PlacePredictionApi> read_place_prediction(const Value& v) {
  PlacePredictionApi r;
  auto read = read_record(
      v, "PlacePredictionApi",
      {{"placeId", true, into(r.place_id, read_text)}, {"text", true, into(r.text, read_autocomplete_text)}});
  return finished(std::move(read), std::move(r));
}

// Null stands for no prediction, like a missing member.
Result<std::optional<PlacePredictionApi>> read_optional_place_prediction(const Value& v) {
  // Has to come before read_place_prediction, which would reject null as not being its struct. The
  // kind is tested first, so scalar is looked at only for a scalar value.
  if (v.kind == Value::Kind::Scalar && v.scalar.is_null()) return std::optional<PlacePredictionApi>();
  auto prediction = read_place_prediction(v);
  // A prediction that is present but malformed stays an error; it is not turned into an empty
  // optional.
  if (!prediction) return Error{prediction.error()};
  return std::optional<PlacePredictionApi>(std::move(prediction).value());
}

// Since placePrediction is the one listed member and is not required, a suggestion of another
// sort, such as {"queryPrediction":{}}, reads as one without a prediction.
Result<AutocompleteSuggestion> read_autocomplete_suggestion(const Value& v) {
  AutocompleteSuggestion r;
  auto read = read_record(v, "AutocompleteSuggestion",
                          {{"placePrediction", false, into(r.place_prediction, read_optional_place_prediction)}});
  return finished(std::move(read), std::move(r));
}

Result<AutocompleteApiResponse> read_autocomplete_response(const Value& v) {
  AutocompleteApiResponse r;
  auto read_suggestions = [](const Value& list) { return read_list(list, read_autocomplete_suggestion); };
  auto read =
      read_record(v, "AutocompleteApiResponse", {{"suggestions", false, into(r.suggestions, read_suggestions)}});
  return finished(std::move(read), std::move(r));
}

Result<PlaceDetailsApiLocation> read_place_details_location(const Value& v) {
  PlaceDetailsApiLocation r;
  auto read = read_record(
      v, "PlaceDetailsApiLocation",
      {{"latitude", true, into(r.latitude, read_number)}, {"longitude", true, into(r.longitude, read_number)}});
  return finished(std::move(read), r);
}

Result<PlaceDetailsApiResponse> read_place_details_response(const Value& v) {
  PlaceDetailsApiResponse r;
  auto read = read_record(v, "PlaceDetailsApiResponse",
                          {{"formattedAddress", true, into(r.formatted_address, read_text)},
                           {"location", true, into(r.location, read_place_details_location)}});
  return finished(std::move(read), std::move(r));
}

// Record appears only in the return type, so callers must name it, while Read is deduced from the
// argument. Malformed JSON is answered before the record reader runs.
template <class Record, class Read>
Result<Record> parse_body(std::string_view body, Read read) {
  auto tree = reply::read_body(body);
  if (!tree) return Error{tree.error()};
  return read(tree.value());
}

}  // namespace

Result<GeocodeApiResponse> parse_geocode_api_response(std::string_view body) {
  return parse_body<GeocodeApiResponse>(body, read_geocode_response);
}

Result<AutocompleteApiResponse> parse_autocomplete_api_response(std::string_view body) {
  return parse_body<AutocompleteApiResponse>(body, read_autocomplete_response);
}

Result<PlaceDetailsApiResponse> parse_place_details_api_response(std::string_view body) {
  return parse_body<PlaceDetailsApiResponse>(body, read_place_details_response);
}

}  // namespace sanvelora::google_maps
