/*
 * Runs the four maps commands on hand-built invocations and checks which of two failures they
 * answer: the fixed "not configured" text when the arguments can be read, or an "invalid args"
 * text naming the key when they can't. Case tables supply a command name and a payload,
 * invocation() packs them, and run() picks the function by name. No success is expected anywhere,
 * so what is pinned down is the order of the checks: an argument error comes before the
 * configuration error.
 */
#include "google_maps/maps_commands.hh"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace sanvelora::google_maps {
namespace {

using shell::Invocation;
using shell::Json;

// Takes the payload by value, so the const payload of a table row is copied in and the row stays
// whole for the failure message.
Invocation invocation(std::string name, shell::Payload payload) {
  Invocation inv;
  inv.name = std::move(name);
  inv.payload = std::move(payload);
  return inv;
}

// A name outside the first three falls through to reverse geocoding, so a misspelt command in a
// table runs that function instead of stopping here.
Result<Json> run(const Invocation& inv) {
  if (inv.name == "google_geocode_address") return google_geocode_address(inv);
  if (inv.name == "google_places_autocomplete") return google_places_autocomplete(inv);
  if (inv.name == "google_place_details") return google_place_details(inv);
  return google_reverse_geocode(inv);
}

struct Readable {
  const char* command;
  Json payload;
};

TEST(MapsCommands, EveryCallWithReadableArgumentsAnswersNotConfigured) {
  // Readable means present and of the right type, nothing more: unrelated keys are ignored and
  // coordinates far off the globe pass. 18446744073709551615 is the largest unsigned 64-bit
  // integer, too big for a signed one, yet it still counts as a number for lat.
  const std::vector<Readable> cases = {
      {"google_geocode_address", Json{{"address", ""}}},
      {"google_geocode_address", Json{{"address", "  Rr. Nëna Terezë 12, Prishtinë  "}}},
      {"google_places_autocomplete", Json{{"query", "Prisht"}}},
      {"google_places_autocomplete", Json{{"query", ""}, {"unrelated", {1, 2}}}},
      {"google_place_details", Json{{"placeId", "ChIJ-abc"}}},
      {"google_reverse_geocode", Json{{"lat", 0}, {"lng", 0}}},
      {"google_reverse_geocode", Json{{"lat", 42}, {"lng", 21}}},
      {"google_reverse_geocode", Json{{"lat", 42.6629}, {"lng", -21.1655}}},
      {"google_reverse_geocode", Json{{"lat", 18446744073709551615ull}, {"lng", -1e300}}},
  };
  for (const auto& c : cases) {
    const Invocation inv = invocation(c.command, c.payload);
    auto answer = run(inv);
    ASSERT_FALSE(answer.ok()) << c.command << " " << c.payload.dump();
    EXPECT_EQ(answer.error(), "Google Maps isn't configured yet (missing Maps Platform API key).")
        << c.command << " " << c.payload.dump();
  }
}

struct Unreadable {
  const char* command;
  shell::Payload payload;
  const char* key;     // the argument the error must name
  const char* reason;  // a fragment of the decoder's reason
};

TEST(MapsCommands, UnreadableArgumentsAnswerTheArgumentErrorInsteadOfNotConfigured) {
  // Keys match exactly, so "Query" and "place_id" count as missing. An array payload is reported
  // like an object without the key, at the first argument taken, while raw bytes get a reason of
  // their own.
  const std::vector<Unreadable> cases = {
      {"google_places_autocomplete", Json::object(), "query", "missing required key query"},
      {"google_places_autocomplete", Json{{"Query", "x"}}, "query", "missing required key query"},
      {"google_geocode_address", Json{{"address", 12}}, "address", "integer `12`"},
      {"google_geocode_address", Json{{"address", nullptr}}, "address", "null"},
      {"google_place_details", Json{{"place_id", "x"}}, "placeId", "missing required key placeId"},
      {"google_place_details", shell::Bytes{1, 2, 3}, "placeId", "raw bytes"},
      {"google_reverse_geocode", Json{{"lat", "42.6"}, {"lng", 21}}, "lat", "string \"42.6\""},
      {"google_reverse_geocode", Json{{"lat", 42.6}}, "lng", "missing required key lng"},
      {"google_reverse_geocode", Json{{"lat", 42.6}, {"lng", true}}, "lng", "boolean `true`"},
      // lat is taken first, so its error wins over lng's.
      {"google_reverse_geocode", Json{{"lat", nullptr}, {"lng", "21"}}, "lat", "null"},
      {"google_reverse_geocode", Json::array({42, 21}), "lat", "missing required key lat"},
  };
  for (const auto& c : cases) {
    const Invocation inv = invocation(c.command, c.payload);
    auto answer = run(inv);
    ASSERT_FALSE(answer.ok()) << c.command << " " << c.key;
    const std::string expected_start = std::string("invalid args `") + c.key + "` for command `" + c.command + "`: ";
    // rfind with start 0 can match only at position 0, so a result of 0 means the error begins
    // with the expected text.
    EXPECT_EQ(answer.error().rfind(expected_start, 0), 0u) << answer.error();
    EXPECT_NE(answer.error().find(c.reason), std::string::npos) << answer.error();
  }
}

TEST(MapsCommands, LatitudeAsTextIsAnArgumentErrorButAsIntegerIsAccepted) {
  const Invocation as_text = invocation("google_reverse_geocode", Json{{"lat", "42.6"}, {"lng", 21}});
  auto text_answer = google_reverse_geocode(as_text);
  ASSERT_FALSE(text_answer.ok());
  EXPECT_EQ(text_answer.error(),
            "invalid args `lat` for command `google_reverse_geocode`: invalid type: string \"42.6\", expected f64");

  const Invocation as_integer = invocation("google_reverse_geocode", Json{{"lat", 42}, {"lng", 21}});
  auto integer_answer = google_reverse_geocode(as_integer);
  ASSERT_FALSE(integer_answer.ok());
  EXPECT_EQ(integer_answer.error(), not_configured);
}

}  // namespace
}  // namespace sanvelora::google_maps
