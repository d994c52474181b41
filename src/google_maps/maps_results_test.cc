/*
 * Checks the exact text that the writers produce and the records that the converters fill.
 * Expected strings are compared whole, so a change in member order, spacing or number form fails a
 * test. Escaped and replaced text is also parsed back, to show that a reader gets the intended
 * string. The converters are fed replies built by hand, and their results are compared through the
 * same writers.
 */
#include "google_maps/maps_results.hh"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace sanvelora::google_maps {
namespace {

TEST(MapsResults, GeocodeResultIsWrittenCompactWithItsMembersInOrder) {
  EXPECT_EQ(serialize_geocode_result({"Rr. Nëna Terezë, Prishtinë", 42.6629, 21.1655}),
            R"({"formattedAddress":"Rr. Nëna Terezë, Prishtinë","lat":42.6629,"lng":21.1655})");
}

TEST(MapsResults, PlaceSuggestionIsWrittenWithPlaceIdFirst) {
  EXPECT_EQ(serialize_place_suggestion({"ChIJ-1", "Prishtinë, Kosovë"}),
            R"({"placeId":"ChIJ-1","description":"Prishtinë, Kosovë"})");
}

TEST(MapsResults, NumbersTakeTheShortestFormThatReadsBack) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    const char* written;
  };
  // The finite cases include a whole number, which loses its fraction, a negative value, the
  // smallest positive double (5e-324) and the largest finite one. The last three rows are the
  // values without a JSON number form.
  const std::vector<Case> cases = {
      {0.1, "0.1"},  // not 0.10000000000000001
      {42.0, "42"},
      {-21.1655, "-21.1655"},
      {1e21, "1e+21"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {std::nan(""), "null"},
      {inf, "null"},
      {-inf, "null"},
  };
  for (const auto& c : cases) {
    // Only the latitude varies. The longitude stays 0, which also shows that zero is written as
    // "0".
    const std::string text = serialize_geocode_result({"", c.value, 0});
    const std::string expected = std::string(R"({"formattedAddress":"","lat":)") + c.written + R"(,"lng":0})";
    EXPECT_EQ(text, expected) << c.written;
    // The read-back check is for numbers only: strtod gives 0 for "null", and NaN is not equal
    // even to itself.
    if (std::isfinite(c.value)) {
      EXPECT_EQ(std::strtod(c.written, nullptr), c.value) << c.written;
    }
  }
}

TEST(MapsResults, TextIsEscapedAsJsonRequiresAndNeverFailsToWrite) {
  const std::string tricky = "A \"quoted\" \\ path\nline\ttab\x01";
  const std::string written = serialize_place_suggestion({tricky, "ok"});
  EXPECT_EQ(written, R"({"placeId":"A \"quoted\" \\ path\nline\ttab\u0001","description":"ok"})");
  EXPECT_EQ(shell::Json::parse(written).at("placeId"), tricky);

  // Bytes that are not UTF-8 are replaced rather than failing the write.
  const std::string replaced = serialize_place_suggestion({"x\xFFy", "d"});
  // EF BF BD is U+FFFD in UTF-8: the single bad byte becomes one replacement character and its
  // neighbours stay.
  EXPECT_EQ(shell::Json::parse(replaced).at("placeId"), "x\xEF\xBF\xBDy");
}

TEST(MapsResults, AnswersWrapTheRecords) {
  EXPECT_EQ(serialize_optional_geocode_result(std::nullopt), "null");
  EXPECT_EQ(serialize_optional_geocode_result(GeocodeResult{"A", 1.5, -2}),
            R"({"formattedAddress":"A","lat":1.5,"lng":-2})");
  // An empty list is still an array, unlike the missing geocode result above, which is null.
  EXPECT_EQ(serialize_place_suggestions({}), "[]");
  EXPECT_EQ(serialize_place_suggestions({{"a", "A"}, {"b", "B"}}),
            R"([{"placeId":"a","description":"A"},{"placeId":"b","description":"B"}])");
}

TEST(MapsResults, SuggestionsKeepReplyOrderDuplicatesAndDropOnlyThoseWithoutPrediction) {
  AutocompleteApiResponse reply;
  // Four entries go in and three come out: the one without a prediction is dropped, and the
  // repeated "b" stays in its place instead of being merged with the first.
  reply.suggestions = {
      {PlacePredictionApi{"b", {"Bravo"}}},
      {std::nullopt},
      {PlacePredictionApi{"a", {"Alpha"}}},
      {PlacePredictionApi{"b", {"Bravo"}}},
  };
  const auto suggestions = place_suggestions_from(reply);
  // The count must hold before the text is compared, so that a wrong filter shows up as a number
  // first.
  ASSERT_EQ(suggestions.size(), 3u);
  EXPECT_EQ(serialize_place_suggestions(suggestions),
            R"([{"placeId":"b","description":"Bravo"},{"placeId":"a","description":"Alpha"},)"
            R"({"placeId":"b","description":"Bravo"}])");
}

TEST(MapsResults, GeocodeResultsAreFilledFromEitherReply) {
  // The coordinates differ from each other, so swapping latitude and longitude would fail.
  // "ROOFTOP" has no place in GeocodeResult and must not appear in the text.
  const GeocodeApiResult geocoded{"Geo", {{42.5, 21.25}, "ROOFTOP"}};
  EXPECT_EQ(serialize_geocode_result(geocode_result_from(geocoded)),
            R"({"formattedAddress":"Geo","lat":42.5,"lng":21.25})");
  const PlaceDetailsApiResponse details{"Place", {-33.75, 151.5}};
  EXPECT_EQ(serialize_geocode_result(geocode_result_from(details)),
            R"({"formattedAddress":"Place","lat":-33.75,"lng":151.5})");
}

}  // namespace
}  // namespace sanvelora::google_maps
