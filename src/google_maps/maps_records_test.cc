/*
 * Feeds literal JSON bodies to the three reply parsers and checks either the fields they fill or
 * the error they answer. Tests of good replies compare the record member by member. Tests of bad
 * replies hand a parser and a table of Rejected rows to expect_all_rejected, which looks for a
 * fragment of the message in each error. Together they hold the reading rules in place: which
 * members are required, where null is allowed, how duplicates and unlisted members are treated,
 * and that one bad member fails the whole reply.
 */
#include "google_maps/maps_records.hh"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace sanvelora::google_maps {
namespace {

// A failing reply and a fragment its error must contain.
struct Rejected {
  const char* what;
  std::string body;
  std::string error;
};

// Parse is a template parameter because the three parsers return different Result types; the loop
// needs just ok() and error(), which they share.
template <class Parse>
void expect_all_rejected(Parse parse, const std::vector<Rejected>& cases) {
  for (const auto& c : cases) {
    auto read = parse(c.body);
    // A failed ASSERT returns from this helper, not from the calling test, so the remaining rows
    // are skipped. The label in what tells which row it was.
    ASSERT_FALSE(read.ok()) << c.what;
    EXPECT_NE(read.error().find(c.error), std::string::npos) << c.what << ": " << read.error();
  }
}

TEST(MapsGeocodeReply, ReadsEveryListedMemberInAnyOrder) {
  auto read = parse_geocode_api_response(R"({
    "results": [
      {"geometry": {"location_type": "ROOFTOP", "location": {"lng": 21.1655, "lat": 42.6629}},
       "formatted_address": "Rr. \"N\u00ebna Terez\u00eb\" 12\nPrishtin\u00eb"},
      {"formatted_address": "Second", "geometry": {"location": {"lat": -1.5e1, "lng": 2E-3}, "location_type": "APPROXIMATE"}}
    ],
    "status": "OK"
  })");
  ASSERT_TRUE(read.ok()) << read.error();
  const auto& r = read.value();
  EXPECT_EQ(r.status, "OK");
  ASSERT_EQ(r.results.size(), 2u);
  EXPECT_EQ(r.results[0].formatted_address, "Rr. \"Nëna Terezë\" 12\nPrishtinë");
  EXPECT_EQ(r.results[0].geometry.location_type, "ROOFTOP");
  // Compared without tolerance, so the parser has to give the same double as the C++ literal.
  EXPECT_EQ(r.results[0].geometry.location.lat, 42.6629);
  EXPECT_EQ(r.results[0].geometry.location.lng, 21.1655);
  EXPECT_EQ(r.results[1].formatted_address, "Second");
  // Covers both exponent forms: -1.5e1 is -15, and 2E-3 on the next line is 0.002.
  EXPECT_EQ(r.results[1].geometry.location.lat, -15.0);
  EXPECT_EQ(r.results[1].geometry.location.lng, 0.002);
}

// The parser doesn't judge the status word; a reply that found nothing still reads well, and
// deciding what it means is left to the caller.
TEST(MapsGeocodeReply, OnlyAStatusReadsAsNoResults) {
  auto read = parse_geocode_api_response(R"({"status":"ZERO_RESULTS"})");
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value().status, "ZERO_RESULTS");
  EXPECT_TRUE(read.value().results.empty());

  // An empty list and a missing one give the same record, so code using it can't tell them apart.
  auto empty_list = parse_geocode_api_response(R"({"status":"OK","results":[]})");
  ASSERT_TRUE(empty_list.ok()) << empty_list.error();
  EXPECT_TRUE(empty_list.value().results.empty());
}

TEST(MapsGeocodeReply, SkipsUnlistedMembersOfAnyKindAtEveryLevel) {
  // The lat and lng inside viewport belong to a skipped member and must not mix with those of
  // location. Repeating "types" is allowed because the duplicate rule covers listed members alone,
  // and "alt" may hold text because nobody reads it.
  auto read = parse_geocode_api_response(R"({
    "plus_code": {"global_code": "8GJ2"}, "html_attributions": [], "count": 3, "flag": false, "none": null,
    "status": "OK",
    "results": [{
      "address_components": [{"long_name": "Prishtinë", "types": ["locality", "political"]}],
      "place_id": "ChIJ", "partial_match": true,
      "formatted_address": "Prishtinë",
      "geometry": {"viewport": {"northeast": {"lat": 1, "lng": 2}}, "bounds": [1, 2, 3],
                   "location": {"lat": 42, "lng": 21, "alt": "high"}, "location_type": "ROOFTOP"},
      "types": ["locality"], "types": "written twice, still not listed"
    }]
  })");
  ASSERT_TRUE(read.ok()) << read.error();
  ASSERT_EQ(read.value().results.size(), 1u);
  // Whole numbers read as the same values in floating point.
  EXPECT_EQ(read.value().results[0].geometry.location.lat, 42.0);
  EXPECT_EQ(read.value().results[0].geometry.location.lng, 21.0);
}

TEST(MapsGeocodeReply, RejectsTheWholeReplyOnAnyBadMember) {
  // Placed ahead of a bad element in two rows below, so the failure lies in the second result and
  // shows that a good first one doesn't save the reply.
  const std::string good_result =
      R"({"formatted_address":"A","geometry":{"location":{"lat":1,"lng":2},"location_type":"ROOFTOP"}})";
  // The duplicate rows repeat the same value, so even an equal second copy fails. "Status" is
  // skipped as unlisted, which leaves status missing; that is why a wrong case shows up as a
  // missing field. Rows on null name the type that was wanted, which differs by level: a sequence
  // for results, a string for status, f64 for a coordinate and a struct for geometry.
  expect_all_rejected(
      parse_geocode_api_response,
      {
          {"results null", R"({"status":"OK","results":null})", "invalid type: null, expected a sequence"},
          {"results an object", R"({"status":"OK","results":{}})", "invalid type: map, expected a sequence"},
          {"status twice", R"({"status":"OK","results":[],"status":"OK"})", "duplicate field `status`"},
          {"results twice", R"({"status":"OK","results":[],"results":[]})", "duplicate field `results`"},
          {"status missing", R"({"results":[]})", "missing field `status`"},
          {"member names are case-sensitive", R"({"Status":"OK"})", "missing field `status`"},
          {"status null", R"({"status":null})", "invalid type: null, expected a string"},
          {"status a number", R"({"status":200})", "invalid type: integer `200`, expected a string"},
          {"coordinate as text", R"({"status":"OK","results":[)" + good_result + R"(,{"formatted_address":"B",
           "geometry":{"location":{"lat":"42.6","lng":21},"location_type":"ROOFTOP"}}]})",
           "invalid type: string \"42.6\", expected f64"},
          {"coordinate null", R"({"status":"OK","results":[{"formatted_address":"B",
           "geometry":{"location":{"lat":null,"lng":21},"location_type":"ROOFTOP"}}]})",
           "invalid type: null, expected f64"},
          {"second element without geometry",
           R"({"status":"OK","results":[)" + good_result + R"(,{"formatted_address":"B"}]})",
           "missing field `geometry`"},
          {"geometry null", R"({"status":"OK","results":[{"formatted_address":"B","geometry":null}]})",
           "invalid type: null, expected struct GeocodeApiGeometry"},
          {"location a text", R"({"status":"OK","results":[{"formatted_address":"B",
           "geometry":{"location":"42,21","location_type":"ROOFTOP"}}]})",
           "invalid type: string \"42,21\", expected struct GeocodeApiLatLng"},
          {"location without lng", R"({"status":"OK","results":[{"formatted_address":"B",
           "geometry":{"location":{"lat":1},"location_type":"ROOFTOP"}}]})",
           "missing field `lng`"},
          {"location_type missing", R"({"status":"OK","results":[{"formatted_address":"B",
           "geometry":{"location":{"lat":1,"lng":2}}}]})",
           "missing field `location_type`"},
          {"element not an object", R"({"status":"OK","results":[7]})",
           "invalid type: integer `7`, expected struct GeocodeApiResult"},
          {"reply is an array", R"(["OK",[]])", "invalid type: sequence, expected struct GeocodeApiResponse"},
          {"reply is null", "null", "invalid type: null, expected struct GeocodeApiResponse"},
      });
}

// Unlike the geocoding reply, which requires status, this one has no required member at the top,
// so {} is a complete reply.
TEST(MapsAutocompleteReply, AnEmptyObjectReadsAsNoSuggestions) {
  auto read = parse_autocomplete_api_response("{}");
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_TRUE(read.value().suggestions.empty());
}

TEST(MapsAutocompleteReply, NullOrMissingPredictionReadsAsNone) {
  // Three suggestions: a full prediction with extra members, an explicit null, and one of another
  // sort that lacks placePrediction altogether.
  auto read = parse_autocomplete_api_response(R"({"suggestions":[
    {"placePrediction":{"placeId":"p1","text":{"text":"Prishtinë, Kosovë","matches":[{"endOffset":4}]},"types":["locality"]}},
    {"placePrediction":null},
    {"queryPrediction":{"text":{"text":"Prishtina cafe"}}}
  ]})");
  ASSERT_TRUE(read.ok()) << read.error();
  const auto& s = read.value().suggestions;
  // Suggestions without a prediction keep their place in the list, so the count stays 3 and
  // indexes match the reply; the record is not filtered at this stage.
  ASSERT_EQ(s.size(), 3u);
  ASSERT_TRUE(s[0].place_prediction.has_value());
  EXPECT_EQ(s[0].place_prediction->place_id, "p1");
  EXPECT_EQ(s[0].place_prediction->text.text, "Prishtinë, Kosovë");
  EXPECT_FALSE(s[1].place_prediction.has_value());
  EXPECT_FALSE(s[2].place_prediction.has_value());
}

TEST(MapsAutocompleteReply, RejectsTheWholeReplyOnAnyBadMember) {
  // Null is accepted for placePrediction but an array is not, and writing null twice is still a
  // duplicate. In the last row place_prediction is skipped as unlisted, then the camelCase member
  // is read and fails, since its place_id is unlisted too and placeId is missing.
  expect_all_rejected(
      parse_autocomplete_api_response,
      {
          {"prediction without placeId",
           R"({"suggestions":[{"placePrediction":{"placeId":"p1","text":{"text":"a"}}},{"placePrediction":{"text":{"text":"b"}}}]})",
           "missing field `placeId`"},
          {"prediction without text", R"({"suggestions":[{"placePrediction":{"placeId":"p1"}}]})",
           "missing field `text`"},
          {"text as plain string", R"({"suggestions":[{"placePrediction":{"placeId":"p1","text":"a"}}]})",
           "invalid type: string \"a\", expected struct AutocompleteText"},
          {"inner text null", R"({"suggestions":[{"placePrediction":{"placeId":"p1","text":{"text":null}}}]})",
           "invalid type: null, expected a string"},
          {"prediction an array", R"({"suggestions":[{"placePrediction":[]}]})",
           "invalid type: sequence, expected struct PlacePredictionApi"},
          {"prediction twice", R"({"suggestions":[{"placePrediction":null,"placePrediction":null}]})",
           "duplicate field `placePrediction`"},
          {"suggestions null", R"({"suggestions":null})", "invalid type: null, expected a sequence"},
          {"suggestion not an object", R"({"suggestions":["a"]})",
           "invalid type: string \"a\", expected struct AutocompleteSuggestion"},
          {"snake_case name is not the member",
           R"({"suggestions":[{"place_prediction":null,"placePrediction":{"place_id":"p"}}]})",
           "missing field `placeId`"},
      });
}

TEST(MapsPlaceDetailsReply, ReadsAddressAndLocation) {
  // Longitude comes before latitude and is a whole number, so the test covers member order and the
  // integer to double reading at once, with id and displayName skipped.
  auto read = parse_place_details_api_response(
      R"({"id":"p1","displayName":{"text":"Klinika"},"location":{"longitude":21,"latitude":42.6629},"formattedAddress":"Rr. A, Prishtinë"})");
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value().formatted_address, "Rr. A, Prishtinë");
  EXPECT_EQ(read.value().location.latitude, 42.6629);
  EXPECT_EQ(read.value().location.longitude, 21.0);
}

TEST(MapsPlaceDetailsReply, RejectsTheWholeReplyOnAnyBadMember) {
  // Both members are required here, and a null location fails, unlike a null placePrediction. The
  // geocoding names don't carry over: "lat" and "formatted_address" are skipped as unlisted, so
  // the error names the camelCase member that was not found.
  expect_all_rejected(
      parse_place_details_api_response,
      {
          {"no location", R"({"formattedAddress":"A"})", "missing field `location`"},
          {"no address", R"({"location":{"latitude":1,"longitude":2}})", "missing field `formattedAddress`"},
          {"snake_case address", R"({"formatted_address":"A","location":{"latitude":1,"longitude":2}})",
           "missing field `formattedAddress`"},
          {"location null", R"({"formattedAddress":"A","location":null})",
           "invalid type: null, expected struct PlaceDetailsApiLocation"},
          {"latitude as text", R"({"formattedAddress":"A","location":{"latitude":"1","longitude":2}})",
           "invalid type: string \"1\", expected f64"},
          {"lat instead of latitude", R"({"formattedAddress":"A","location":{"lat":1,"longitude":2}})",
           "missing field `latitude`"},
          {"longitude twice", R"({"formattedAddress":"A","location":{"latitude":1,"longitude":2,"longitude":3}})",
           "duplicate field `longitude`"},
          {"reply is a text", R"("A")", "invalid type: string \"A\", expected struct PlaceDetailsApiResponse"},
      });
}

}  // namespace
}  // namespace sanvelora::google_maps
