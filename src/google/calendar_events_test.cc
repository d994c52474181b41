/*
 * Drives event creation and deletion against a loopback server in Google's place, with a valid
 * token already in the in-memory store. The fixture's server returns the current `reply`, so a
 * test sets it before a call and then reads the recorded requests. A counter in the time zone
 * callback shows whether and how often the zone was asked for.
 */
#include "google/calendar_events.hh"

#include <gtest/gtest.h>

#include "google/test_token_ports.hh"
#include "online/reply_reader.hh"

namespace sanvelora::google {
namespace {

using http::testing::HttpRequest;
using http::testing::HttpResponse;
using http::testing::LoopbackHttpServer;

class CalendarEvents : public ::testing::Test {
 protected:
  CalendarEvents() : google_([this](const HttpRequest&) { return reply; }) {
    // Valid from the start, so no refresh request mixes with the calendar requests that the tests
    // look at.
    store_.stored = MemoryTokenStore::valid(store_.now);
  }

  Result<std::string> create(const CalendarEvent& event) {
    return create_calendar_event(store_.ports(google_), event, [this] {
      ++zone_reads;
      return std::string("Europe/Tirane");
    });
  }
  Result<void> remove(const std::string& id) { return delete_calendar_event(store_.ports(google_), id); }

  CalendarEvent visit{"Provë Testi — Kontroll", std::nullopt, "Rruga e Elbasanit, Tiranë, 41.3275,19.8187",
                      "2026-12-17T08:30:00.000Z", "2026-12-17T09:00:00.000Z"};
  HttpResponse reply = json_reply(200, R"({"kind":"calendar#event","id":"ev123","status":"confirmed"})");
  int zone_reads = 0;
  MemoryTokenStore store_;
  // Declared last, so it is destroyed before the `reply` that its handler reads.
  LoopbackHttpServer google_;
};

TEST(CalendarEventBody, LeavesOutOnlyAbsentValuesAndEscapesOnlyWhatJsonMust) {
  struct Case {
    CalendarEvent event;
    const char* body;
  };
  // Absent values vanish from the text and empty ones stay. The nonsense date shows that instants
  // are not validated. In the last case the quotes, the backslash and the line break are escaped,
  // while ë and the long dash stay as UTF-8.
  const Case cases[] = {
      {{"A", std::nullopt, std::nullopt, "s", "e"},
       R"({"summary":"A","start":{"dateTime":"s","timeZone":"Z/Z"},"end":{"dateTime":"e","timeZone":"Z/Z"}})"},
      {{"A", "", "", "s", "e"},
       R"({"summary":"A","description":"","location":"","start":{"dateTime":"s","timeZone":"Z/Z"},"end":{"dateTime":"e","timeZone":"Z/Z"}})"},
      {{"", "d", std::nullopt, "2026-13-45 nonsense", "e"},
       R"({"summary":"","description":"d","start":{"dateTime":"2026-13-45 nonsense","timeZone":"Z/Z"},"end":{"dateTime":"e","timeZone":"Z/Z"}})"},
      {{"Çelë \"Ëndi\" — Kontroll\\\n", std::nullopt, "Tiranë", "s", "e"},
       R"({"summary":"Çelë \"Ëndi\" — Kontroll\\\n","location":"Tiranë","start":{"dateTime":"s","timeZone":"Z/Z"},"end":{"dateTime":"e","timeZone":"Z/Z"}})"},
  };
  for (const auto& c : cases) EXPECT_EQ(calendar_event_body(c.event, "Z/Z"), c.body);
}

TEST_F(CalendarEvents, CreatesOneEventInThePrimaryCalendar) {
  auto id = create(visit);
  ASSERT_TRUE(id.ok()) << id.error();
  EXPECT_EQ(id.value(), "ev123");
  EXPECT_EQ(zone_reads, 1);
  // Exactly one request: the stored token was reused and the insert was not repeated.
  ASSERT_EQ(google_.requests().size(), 1u);
  const HttpRequest sent = google_.requests().front();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.target, "/calendar/v3/calendars/primary/events");
  EXPECT_EQ(sent.headers.at("authorization"), "Bearer ya29.stored");
  EXPECT_EQ(sent.headers.at("content-type"), "application/json");
  EXPECT_EQ(sent.body, R"({"summary":"Provë Testi — Kontroll","location":"Rruga e Elbasanit, Tiranë, 41.3275,19.8187",)"
                       R"("start":{"dateTime":"2026-12-17T08:30:00.000Z","timeZone":"Europe/Tirane"},)"
                       R"("end":{"dateTime":"2026-12-17T09:00:00.000Z","timeZone":"Europe/Tirane"}})");
}

TEST_F(CalendarEvents, CreateFailuresComeAsTheReplySaidThem) {
  const std::string decode = std::string(online::reply_decode_failure);
  // Both 200 replies fail in decoding: one has no id, the other is an array where an object is
  // needed.
  const std::pair<HttpResponse, std::string> cases[] = {
      {json_reply(400, "{\n \"error\": \"Bad Request\"\n}"),
       "failed to create calendar event: {\n \"error\": \"Bad Request\"\n}"},
      {broken_reply(500), "failed to create calendar event: "},
      {json_reply(200, R"({"status":"confirmed"})"), decode},
      {json_reply(200, R"(["ev"])"), decode},
  };
  for (const auto& [answer, error] : cases) {
    reply = answer;
    auto got = create(visit);
    ASSERT_FALSE(got.ok()) << answer.body;
    // Decode errors are matched by their prefix, since details may follow it; the others must
    // match in full.
    if (error == decode) {
      EXPECT_EQ(got.error().rfind(decode, 0), 0u) << got.error();
    } else {
      EXPECT_EQ(got.error(), error);
    }
  }
}

TEST_F(CalendarEvents, DeleteTakesGoneEventsAsDeleted) {
  // An empty expected text means success. The 200 with a body that isn't JSON and the broken 410
  // pass because the status alone decides; 403 and 500 fail and keep the reply text, line break
  // included.
  const std::pair<HttpResponse, std::string> cases[] = {
      {json_reply(204, ""), ""},
      {json_reply(200, "not json at all"), ""},
      {json_reply(404, "{\"error\":\"Not Found\"}"), ""},
      {json_reply(410, "{\"error\":\"Resource has been deleted\"}"), ""},
      {broken_reply(410), ""},
      {json_reply(403, "{\"error\":\n\"forbidden\"}"), "failed to delete calendar event: {\"error\":\n\"forbidden\"}"},
      {broken_reply(500), "failed to delete calendar event: "},
  };
  for (const auto& [answer, error] : cases) {
    reply = answer;
    auto got = remove("ev123");
    if (error.empty()) {
      EXPECT_TRUE(got.ok()) << answer.status << " " << got.error();
    } else {
      ASSERT_FALSE(got.ok()) << answer.status;
      EXPECT_EQ(got.error(), error);
    }
  }
  // The first case's request is enough, because the request doesn't depend on the reply.
  const HttpRequest sent = google_.requests().front();
  EXPECT_EQ(sent.method, "DELETE");
  EXPECT_EQ(sent.target, "/calendar/v3/calendars/primary/events/ev123");
  EXPECT_EQ(sent.headers.at("authorization"), "Bearer ya29.stored");
  EXPECT_EQ(sent.body, "");
}

TEST_F(CalendarEvents, TheEventIdStaysOnePathSegment) {
  reply = json_reply(204, "");
  // Left as they are, the slash, question mark and hash would split or end the segment, and the
  // percent sign would start an escape. The space must become %20, not the + of form encoding.
  ASSERT_TRUE(remove("a/b?c#d e%ë").ok());
  EXPECT_EQ(google_.requests().front().target, "/calendar/v3/calendars/primary/events/a%2Fb%3Fc%23d%20e%25%C3%AB");
  // The unreserved characters pass through unchanged, with both ends of each range covered.
  EXPECT_EQ(percent_encode_segment("AZaz09-._~"), "AZaz09-._~");
}

TEST_F(CalendarEvents, WithoutATokenNothingIsSentAndTheZoneIsNotRead) {
  // Undoes the constructor's setup, so that loading finds no record.
  store_.stored.reset();
  // Each entry is the call's error text, or an empty string if the call succeeded, which then
  // fails the comparison. A failing operation is called twice, once for the test and once for its
  // text.
  for (auto got : {create(visit).ok() ? std::string() : create(visit).error(),
                   remove("ev123").ok() ? std::string() : remove("ev123").error()}) {
    EXPECT_EQ(got, "not_connected");
  }
  EXPECT_TRUE(google_.requests().empty());
  // The zone is read while the request body is built, after the token check has already ended the
  // call.
  EXPECT_EQ(zone_reads, 0);
}

}  // namespace
}  // namespace sanvelora::google
