/*
 * Holds the direct JSON writers to the JSON library's own output, so the expected text is computed
 * rather than written down. The library must be called with the same settings the writers imitate,
 * which library_text fixes in one place.
 */
#include "services/sql/json_text.hh"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

namespace sanvelora::sql {
namespace {

using nlohmann::json;

std::string library_text(const json& value) { return value.dump(-1, ' ', true, json::error_handler_t::replace); }

TEST(JsonText, TextIsWrittenAsTheJsonLibraryWritesIt) {
  // The code points chosen lie at the edges of the 1 to 4 byte lengths and of surrogate pairs. For
  // malformed text both sides use the library, so those cases test that well_formed_utf8 turns it
  // down.
  const std::string cases[] = {
      "",
      "plain",
      "quote \" and backslash \\ and slash /",
      std::string("controls \b\f\n\r\t \x01\x1f \x7f and NUL ") + std::string(1, '\0') + "!",
      "Ëndërr çaj 😀 \u2028",
      "\u0080 \u00ff \u0100 \u07ff \u0800 \uffff \U00010000 \U0010ffff — Grüße ё",
      "\xff lone byte",
      "cut short \xc3",
      "overlong \xc0\x80 slash \xe0\x80\xaf",
      "surrogate \xed\xa0\x80 and beyond \xf4\x90\x80\x80",
      "bad in the middle \xe2\x82 then fine \xe2\x82\xac",
  };
  for (const auto& text : cases) {
    std::string out;
    append_json_string(out, text);
    EXPECT_EQ(out, library_text(json(text))) << out;
  }
}

TEST(JsonText, NumbersAreWrittenAsTheJsonLibraryWritesThem) {
  const std::int64_t integers[] = {0, -1, 42, std::numeric_limits<std::int64_t>::min(),
                                   std::numeric_limits<std::int64_t>::max()};
  for (auto n : integers) {
    std::string out;
    append_json_integer(out, n);
    EXPECT_EQ(out, library_text(json(n)));
  }
  // -0.0 keeps its sign here, and the last three come out as null.
  const double reals[] = {0.0, -0.0, 2.0, 0.1, 1e300, 5e-324, 123456789.125, INFINITY, -INFINITY, NAN};
  for (double r : reals) {
    std::string out;
    append_json_real(out, r);
    EXPECT_EQ(out, library_text(json(r))) << r;
  }
}

}  // namespace
}  // namespace sanvelora::sql
