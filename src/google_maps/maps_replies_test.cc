/*
 * Calls the four reply functions with a status code and a body and compares the JSON text or error
 * line they answer. Rules common to the commands, namely the status range, the prefix and the
 * decoding failure, are run over the table from all_commands(). The later tests take one command
 * at a time and check what it makes of a body that reads. Bodies for both geocoding commands
 * mostly come from geocode_body(), which turns Located rows into the service's nested form.
 */
#include "google_maps/maps_replies.hh"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace sanvelora::google_maps {
namespace {

using shell::Json;

// One geocoding result laid flat; geocode_body() nests it into geometry and location.
struct Located {
  const char* address;
  const char* location_type;
  double lat;
  double lng;
};

std::string geocode_body(const std::string& status, const std::vector<Located>& results) {
  // Made an array explicitly, because a default Json is null: with no results the body must hold
  // "results":[], as null would fail to read.
  Json list = Json::array();
  for (const auto& r : results) {
    list.push_back({{"formatted_address", r.address},
                    {"geometry", {{"location", {{"lat", r.lat}, {"lng", r.lng}}}, {"location_type", r.location_type}}},
                    {"place_id", "ignored"}});
  }
  return Json{{"status", status}, {"results", list}}.dump();
}

using Stage = Result<std::string> (*)(int, std::string_view);

// The prefix is spelled out in each row rather than taken from the constants of the header, so a
// change to either wording makes the tests fail.
struct Command {
  const char* name;
  Stage stage;
  std::string_view prefix;
  std::string good_body;  // a success body that reads
};

// Each good body is about the least its command answers without failing. Geocoding an address
// takes an empty result list, since no match is answered as null, but reverse geocoding fails
// without a result and so gets one; its APPROXIMATE precision doesn't matter there.
std::vector<Command> all_commands() {
  return {
      {"geocode address", geocode_address_reply, "geocoding request failed: ", geocode_body("OK", {})},
      {"reverse geocode", reverse_geocode_reply,
       "reverse geocoding failed: ", geocode_body("OK", {{"A", "APPROXIMATE", 1, 2}})},
      {"place details", place_details_reply,
       "place details failed: ", R"({"formattedAddress":"A","location":{"latitude":1,"longitude":2}})"},
      {"places autocomplete", places_autocomplete_reply, "places autocomplete failed: ", "{}"},
  };
}

TEST(MapsReplies, StatusOutsideTwoHundredsFailsWithThePrefixAndTheBodyAsItCame) {
  struct Case {
    int status;
    std::string body;
    std::string text;  // what follows the prefix
  };
  // 199 and 300 lie just outside the success range. The body sent with 300 would read as a
  // geocoding reply, yet it comes back as error text, because the status is checked before the
  // body is parsed.
  const std::vector<Case> cases = {
      {403, "denied", "denied"},
      {500, "line one\nline two\n", "line one\nline two\n"},
      {199, "", ""},
      {300, R"({"status":"OK"})", R"({"status":"OK"})"},
      {404, "bad \xFF byte", "bad \xEF\xBF\xBD byte"},  // not UTF-8: replaced, so the error stays sendable
  };
  for (const auto& command : all_commands()) {
    for (const auto& c : cases) {
      auto answer = command.stage(c.status, c.body);
      ASSERT_FALSE(answer.ok()) << command.name << " " << c.status;
      EXPECT_EQ(answer.error(), std::string(command.prefix) + c.text) << command.name << " " << c.status;
    }
  }
}

TEST(MapsReplies, EveryStatusFromTwoHundredToTwoNinetyNineIsSuccess) {
  for (const auto& command : all_commands()) {
    // 200 and 299 are the two ends of the range. 204 gets a body here as well, since the functions
    // look at the number alone.
    for (int status : {200, 201, 204, 299}) {
      auto answer = command.stage(status, command.good_body);
      EXPECT_TRUE(answer.ok()) << command.name << " " << status << ": " << (answer.ok() ? "" : answer.error());
    }
  }
}

TEST(MapsReplies, ASuccessBodyThatDoesNotReadFailsWithTheDecodingDescription) {
  for (const auto& command : all_commands()) {
    // The bodies fail in different ways: text that isn't JSON, a good body with something after
    // it, and valid JSON of the wrong kind, an array where an object is needed.
    for (const std::string& body : std::vector<std::string>{"", "not json", command.good_body + " x", "[]"}) {
      auto answer = command.stage(200, body);
      ASSERT_FALSE(answer.ok()) << command.name << " " << body;
      EXPECT_EQ(answer.error().rfind(reply_decode_failure, 0), 0u) << answer.error();
      // The error must be longer than the fixed text, which proves that a reason follows without
      // tying the test to each parser's wording. The check after the loops compares one message in
      // full.
      EXPECT_GT(answer.error().size(), reply_decode_failure.size()) << "the reason follows";
    }
  }
  auto answer = place_details_reply(200, R"({"formattedAddress":"A"})");
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), std::string(reply_decode_failure) + "missing field `location`");
}

TEST(MapsReplies, GeocodingAnswersOnlyOnePreciseMatch) {
  struct Case {
    const char* what;
    std::string body;
    std::string answer;
  };
  // Compact JSON with the members in a fixed order; answers are compared as text, so a changed
  // order or an added space would fail.
  const std::string found = R"({"formattedAddress":"Rr. A 1, Prishtinë","lat":42.6629,"lng":21.1655})";
  // "null" is a successful answer made of JSON text, not an error, even for REQUEST_DENIED. Two
  // rooftops give null because exactly one result is required, and both the status and the
  // precision are compared case-sensitively.
  const std::vector<Case> cases = {
      {"one rooftop", geocode_body("OK", {{"Rr. A 1, Prishtinë", "ROOFTOP", 42.6629, 21.1655}}), found},
      {"one interpolated", geocode_body("OK", {{"Rr. A 1, Prishtinë", "RANGE_INTERPOLATED", 42.6629, 21.1655}}), found},
      {"two rooftops", geocode_body("OK", {{"A", "ROOFTOP", 1, 2}, {"B", "ROOFTOP", 3, 4}}), "null"},
      {"geometric centre", geocode_body("OK", {{"A", "GEOMETRIC_CENTER", 1, 2}}), "null"},
      {"approximate", geocode_body("OK", {{"A", "APPROXIMATE", 1, 2}}), "null"},
      {"rooftop in lower case", geocode_body("OK", {{"A", "rooftop", 1, 2}}), "null"},
      {"no results", geocode_body("OK", {}), "null"},
      {"results missing", R"({"status":"OK"})", "null"},
      {"status not OK", geocode_body("ZERO_RESULTS", {{"A", "ROOFTOP", 1, 2}}), "null"},
      {"status ok in lower case", geocode_body("ok", {{"A", "ROOFTOP", 1, 2}}), "null"},
      {"status denied", geocode_body("REQUEST_DENIED", {}), "null"},
  };
  for (const auto& c : cases) {
    auto answer = geocode_address_reply(200, c.body);
    ASSERT_TRUE(answer.ok()) << c.what << ": " << answer.error();
    EXPECT_EQ(answer.value(), c.answer) << c.what;
  }
}

TEST(MapsReplies, ReverseGeocodingAnswersTheFirstResultWhateverItsPrecision) {
  // The least precise result stands first and still wins over two ROOFTOP ones, so the list is
  // neither sorted nor filtered.
  auto answer = reverse_geocode_reply(
      200, geocode_body(
               "OK", {{"First", "APPROXIMATE", 42.5, 21.5}, {"Second", "ROOFTOP", 1, 2}, {"Third", "ROOFTOP", 3, 4}}));
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ(answer.value(), R"({"formattedAddress":"First","lat":42.5,"lng":21.5})");
}

TEST(MapsReplies, ReverseGeocodingFailsWithoutAnAddress) {
  struct Case {
    std::string body;
    std::string error;
  };
  // The status is checked before the results: REQUEST_DENIED fails although it brings a result,
  // and its word is put in the message. With "OK" and no results, whether the list is empty or
  // missing, the message leaves the status out.
  const std::vector<Case> cases = {
      {geocode_body("ZERO_RESULTS", {}), "no address found for this location (status: ZERO_RESULTS)"},
      {geocode_body("REQUEST_DENIED", {{"A", "ROOFTOP", 1, 2}}),
       "no address found for this location (status: REQUEST_DENIED)"},
      {geocode_body("ok", {{"A", "ROOFTOP", 1, 2}}), "no address found for this location (status: ok)"},
      {geocode_body("", {}), "no address found for this location (status: )"},
      {geocode_body("OK", {}), "no address found for this location"},
      {R"({"status":"OK"})", "no address found for this location"},
  };
  for (const auto& c : cases) {
    auto answer = reverse_geocode_reply(200, c.body);
    ASSERT_FALSE(answer.ok()) << c.body;
    EXPECT_EQ(answer.error(), c.error);
  }
}

TEST(MapsReplies, PlaceDetailsAnswerTheirLocation) {
  // The reply's latitude and longitude come out as lat and lng, the same form that the geocoding
  // commands answer.
  auto answer = place_details_reply(
      200, R"({"formattedAddress":"Rr. B, Prizren","location":{"latitude":42.2139,"longitude":20.7397}})");
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ(answer.value(), R"({"formattedAddress":"Rr. B, Prizren","lat":42.2139,"lng":20.7397})");
}

TEST(MapsReplies, AutocompleteListsEveryPredictionInReplyOrderEachWithItsPlaceIdFirst) {
  struct Case {
    const char* what;
    std::string body;
    std::string answer;
  };
  // In the mixed row four suggestions become three entries: the null one is dropped, p2 stays
  // ahead of p1, and the second p2 is kept, so nothing is sorted or merged. The nested text is
  // answered as description.
  const std::vector<Case> cases = {
      {"empty reply", "{}", "[]"},
      {"none with a prediction",
       R"({"suggestions":[{},{"placePrediction":null},{"queryPrediction":{"text":{"text":"q"}}}]})", "[]"},
      {"mixed",
       R"({"suggestions":[{"placePrediction":{"placeId":"p2","text":{"text":"Two"}}},{"placePrediction":null},
           {"placePrediction":{"placeId":"p1","text":{"text":"One"}}},{"placePrediction":{"placeId":"p2","text":{"text":"Two"}}}]})",
       R"([{"placeId":"p2","description":"Two"},{"placeId":"p1","description":"One"},{"placeId":"p2","description":"Two"}])"},
  };
  for (const auto& c : cases) {
    auto answer = places_autocomplete_reply(200, c.body);
    ASSERT_TRUE(answer.ok()) << c.what << ": " << answer.error();
    EXPECT_EQ(answer.value(), c.answer) << c.what;
  }
}

}  // namespace
}  // namespace sanvelora::google_maps
